/*
 * Unpacks YUY2 and RGB24 into 4:2:0 planes, enlarges planes, interleaves bytes and packs planes
 * with quarter-size chroma into YUY2. The two unpackers hand a row-pair function to
 * ConvertRowPairs, which finds the rows and calls it once per chroma row. The other routines walk
 * their rows themselves. The functions keep no state between calls.
 */
#include "image/colorspace/yuv_repack.h"

#include <initializer_list>

#include "image/colorspace/planar_arithmetic.h"
#include "image/colorspace/row_pair.h"

namespace YImageFilter {
namespace {

void SampleYuy2Rows(RowPair rows, int32_t first, int32_t width) {
  for (int32_t x = first; x + 1 < width; x += 2) {
    // Byte offset of the pair's group: columns 6 and 7 start at byte 12 and share chroma sample 3.
    const int32_t pair = x * Yuy2::kBytesPerPixel;
    for (const int row : {0, 1}) {
      rows.y[row][x] = rows.packed[row][pair + Yuy2::kY0];
      rows.y[row][x + 1] = rows.packed[row][pair + Yuy2::kY1];
    }
    // Only the upper row's chroma is kept; the lower row gives nothing but luma.
    rows.u[x / 2] = rows.packed[0][pair + Yuy2::kU];
    rows.v[x / 2] = rows.packed[0][pair + Yuy2::kV];
  }
}

uint8_t ChromaOfPixel(Rgb colour, Rgb weights) {
  // The weighted sum may be negative. The shift rounds it down, and the offset then moves it into
  // the range of a byte.
  return static_cast<uint8_t>((Weigh(colour, weights) >> kWeightBits) + kChromaOffset);
}

void SampleRgb24Rows(RowPair rows, int32_t first, int32_t width) {
  const auto pixel = [&](int row, int32_t x) {
    return Rgb24::Read(rows.packed[row] + x * Rgb24::kBytesPerPixel);
  };
  for (int32_t x = first; x + 1 < width; x += 2) {
    for (const int row : {0, 1}) {
      rows.y[row][x] = LumaOf(pixel(row, x));
      rows.y[row][x + 1] = LumaOf(pixel(row, x + 1));
    }
    rows.u[x / 2] = ChromaOfPixel(pixel(0, x), {.red = -37, .green = -73, .blue = 112});
    rows.v[x / 2] = ChromaOfPixel(pixel(0, x), {.red = 112, .green = -93, .blue = -17});
  }
}

uint8_t ThreeToOne(uint8_t major, uint8_t minor) {
  // The sum is formed in int, where it reaches at most 1020, so the result fits a byte. It rounds
  // down: 100 and 50 give 350 >> 2 = 87.
  return static_cast<uint8_t>((3 * major + minor) >> 2);
}

// Builds the doubled row that lies a quarter of the way from `nearRow` to `farRow`.
void DoubleRow(const uint8_t* nearRow, const uint8_t* farRow, uint8_t* dst, int32_t srcWidth) {
  const int32_t last = srcWidth - 1;
  // The outermost samples have no diagonal neighbour on their outer side, so they blend straight
  // up or down.
  dst[0] = ThreeToOne(nearRow[0], farRow[0]);
  // Each step fills the two outputs between source columns x and x + 1. For srcWidth 3 the loop
  // writes indices 1 to 4, and the lines around it write 0 and 5.
  for (int32_t x = 0; x < last; ++x) {
    dst[2 * x + 1] = ThreeToOne(nearRow[x], farRow[x + 1]);
    dst[2 * x + 2] = ThreeToOne(nearRow[x + 1], farRow[x]);
  }
  dst[2 * last + 1] = ThreeToOne(nearRow[last], farRow[last]);
}

// The width and height are in output terms: width 8 and height 8 give 4 rows of 8 bytes from 2
// rows of 4 samples.
void RepeatSamples(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height,
                   int32_t srcStride, int32_t dstStride) {
  for (int32_t row = 0; row < height / 2; ++row, dst += dstStride) {
    const uint8_t* const samples = src + row / 2 * srcStride;
    for (int32_t x = 0; x < width / 2; ++x) dst[2 * x] = dst[2 * x + 1] = samples[x];
  }
}

}  // namespace

void yuy2toyv12(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t width,
                int32_t height, int32_t yStride, int32_t chromaStride, int32_t srcStride) {
  // The cast is needed because RowPair serves both directions of conversion and holds plain
  // pointers. SampleYuy2Rows only reads through the packed ones.
  ConvertRowPairs<Progressive, SampleYuy2Rows>(const_cast<uint8_t*>(src), srcStride, y, u, v,
                                               yStride, chromaStride, width, height);
}

void rgb24toyv12(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t width,
                 int32_t height, int32_t yStride, int32_t chromaStride, int32_t srcStride) {
  // SampleRgb24Rows likewise only reads the packed rows.
  ConvertRowPairs<Progressive, SampleRgb24Rows>(const_cast<uint8_t*>(src), srcStride, y, u, v,
                                                yStride, chromaStride, width, height);
}

void planar2x(const uint8_t* src, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
              int32_t srcStride, int32_t dstStride) {
  // DoubleRow needs at least one column; with none it would index position -1.
  if (srcWidth < 1) return;
  for (int32_t row = 0; row < srcHeight; ++row, src += srcStride, dst += 2 * dstStride) {
    // At the top and bottom edges the row stands in for its missing neighbour, so no row outside
    // the plane is read.
    const uint8_t* const above = row > 0 ? src - srcStride : src;
    const uint8_t* const below = row + 1 < srcHeight ? src + srcStride : src;
    // The first output row leans towards the row above, the second towards the row below.
    DoubleRow(src, above, dst, srcWidth);
    DoubleRow(src, below, dst + dstStride, srcWidth);
  }
}

void interleavebytes(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int32_t width,
                     int32_t height, int32_t src1Stride, int32_t src2Stride, int32_t dstStride) {
  for (int32_t row = 0; row < height; ++row, dst += dstStride) {
    for (int32_t x = 0; x < width; ++x) {
      dst[2 * x] = src1[row * src1Stride + x];
      dst[2 * x + 1] = src2[row * src2Stride + x];
    }
  }
}

void uvplanes2x(const uint8_t* src1, const uint8_t* src2, uint8_t* dst1, uint8_t* dst2,
                int32_t width, int32_t height, int32_t src1Stride, int32_t src2Stride,
                int32_t dst1Stride, int32_t dst2Stride) {
  RepeatSamples(src1, dst1, width, height, src1Stride, dst1Stride);
  RepeatSamples(src2, dst2, width, height, src2Stride, dst2Stride);
}

void yvu9toyuy2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t width,
                int32_t height, int32_t yStride, int32_t uStride, int32_t vStride,
                int32_t dstStride) {
  for (int32_t row = 0; row < height; ++row, y += yStride, dst += dstStride) {
    // One chroma row serves four picture rows, so rows 0 to 3 read row 0 and row 4 moves on to row
    // 1.
    const uint8_t* const uRow = u + row / 4 * uStride;
    const uint8_t* const vRow = v + row / 4 * vStride;
    // A chroma sample covers two pairs, so an odd last pair is left out. Width 5 gives 4 pairs,
    // which use chroma samples 0, 0, 1 and 1.
    for (int32_t pair = 0; pair < width / 2 * 2; ++pair) {
      Yuy2::WritePair(dst + 4 * pair, y[2 * pair], y[2 * pair + 1], uRow[pair / 2], vRow[pair / 2]);
    }
  }
}

}  // namespace YImageFilter
