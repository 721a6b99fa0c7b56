#include "image/colorspace/cljr.h"

#include <cstddef>

namespace YImageFilter {
namespace {

constexpr int kGroupPixels = 4;
constexpr int kLumaBits = 5;
constexpr int kChromaBits = 6;

uint8_t ReadSample(CljrBitReader& reader, int bits) {
  return static_cast<uint8_t>(CljrReadBits(reader, bits) << (8 - bits));
}

// The last group of a row may hold pixels beyond the width.
void DecodeRow(CljrBitReader& reader, uint8_t* y, uint8_t* u, uint8_t* v, int width) {
  for (int group = 0; group < width; group += kGroupPixels) {
    for (int x = group + kGroupPixels - 1; x >= group; --x) {
      const uint8_t luma = ReadSample(reader, kLumaBits);
      if (x < width) y[x] = luma;
    }
    const uint8_t cb = ReadSample(reader, kChromaBits);
    const uint8_t cr = ReadSample(reader, kChromaBits);
    for (int x = group / 2; x < (group + kGroupPixels) / 2 && x < width / 2; ++x) {
      u[x] = cb;
      v[x] = cr;
    }
  }
}

}  // namespace

void CljrBitReaderInit(int64_t bitCount, const uint8_t* data, CljrBitReader& reader) {
  reader = {.data = data, .end = data + (bitCount + 7) / 8, .bitPos = 0, .bitCount = bitCount};
}

uint32_t CljrReadBits(CljrBitReader& reader, int count) {
  const int64_t firstByte = reader.bitPos / 8;
  uint32_t window = 0;
  for (int64_t i = firstByte; i < firstByte + 4; ++i) {
    window = window << 8 | (i < reader.end - reader.data ? reader.data[i] : 0);
  }
  window <<= reader.bitPos % 8;
  reader.bitPos += count;
  return window >> (32 - count);
}

void DecodeCljr(const uint8_t* src, int srcStride, uint8_t* const planes[3], const int strides[3],
                int width, int height) {
  const int64_t rowBits = int64_t{srcStride} * 8;
  CljrBitReader reader = {};
  if (srcStride >= 0) CljrBitReaderInit(height * rowBits, src, reader);
  for (ptrdiff_t y = 0; y < height; ++y) {
    // Reading on from a row of a flipped frame would lead the wrong way, and out of the frame.
    if (srcStride < 0) CljrBitReaderInit(-rowBits, src + y * srcStride, reader);
    DecodeRow(reader, planes[0] + y * strides[0], planes[1] + y / 2 * strides[1],
              planes[2] + y / 2 * strides[2], width);
  }
}

}  // namespace YImageFilter
