#include "image/colorspace/yv12_yuy2.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "image/colorspace/packed_yuv_sse2.h"
#include "image/colorspace/planar_fast.h"
#include "image/global_config.h"
#include "image/samples.h"

namespace YImageFilter {
namespace {

// About three parts of the one to one part of the other. Taking 1 off makes up for rounding up
// twice.
constexpr uint8_t blend31(uint8_t nearer, uint8_t farther) {
  return avg2(static_cast<uint8_t>(std::max(avg2(nearer, farther) - 1, 0)), nearer);
}

struct ChromaRowNumbers {
  int nearer;
  int farther;
};

// The two chroma rows of its own field that a picture row lies between. The first and the last
// chroma row of a field are used unblended.
template <class Scan>
constexpr ChromaRowNumbers ChromaRowsOf(int row, int chromaRows) {
  constexpr int kFields = std::is_same_v<Scan, Interlaced> ? 2 : 1;
  const int rowInField = row / kFields;
  // Two rows left over below the last group of four have only one chroma row between them.
  const int own = std::min(rowInField / 2 * kFields + row % kFields, chromaRows - 1);
  if (own < kFields || own + kFields >= chromaRows) return {own, own};
  return {own, rowInField % 2 == 0 ? own - kFields : own + kFields};
}

// From the even column `first` on.
void Yv12RowToYuy2(const uint8_t* y, ChromaBlend u, ChromaBlend v, uint8_t* dst, int first,
                   int width) {
  const auto sample = [](ChromaBlend rows, int i) {
    return blend31(rows.nearer[i], rows.farther[i]);
  };
  int x = first;
  for (; x + 1 < width; x += 2) {
    Yuy2::WritePair(dst + 2 * x, y[x], y[x + 1], sample(u, x / 2), sample(v, x / 2));
  }
  if (x < width) {
    dst[2 * x + Yuy2::kY0] = y[x];
    dst[2 * x + Yuy2::kU] = x > 0 ? sample(u, x / 2 - 1) : kChromaOffset;
  }
}

template <class Scan>
void Yv12ToYuy2(const uint8_t* srcY, const uint8_t* srcU, const uint8_t* srcV, int width,
                int srcYStride, int srcUVStride, uint8_t* dst, int dstStride, int height) {
  const bool fast = ImgSimdLevel >= SimdLevel::kSse2;
  for (int row = 0; row < (height & ~1); ++row, srcY += srcYStride, dst += dstStride) {
    const auto [nearer, farther] = ChromaRowsOf<Scan>(row, height / 2);
    const ChromaBlend u = {srcU + nearer * srcUVStride, srcU + farther * srcUVStride};
    const ChromaBlend v = {srcV + nearer * srcUVStride, srcV + farther * srcUVStride};
    const int done = fast ? sse2::Yv12RowToYuy2(srcY, u, v, dst, width) : 0;
    Yv12RowToYuy2(srcY, u, v, dst, done, width);
  }
}

// The mean of two rows, which is what the planar input routine takes too.
void Yuy2ToYv12(const uint8_t* src, int rowBytes, int srcStride, uint8_t* dstY, uint8_t* dstU,
                uint8_t* dstV, int dstYStride, int dstUVStride, int height) {
  image_input_yuy2_mmx(const_cast<uint8_t*>(src), srcStride, dstY, dstU, dstV, dstYStride,
                       dstUVStride, rowBytes / 2, height);
}

// The chroma lies nearer to the first of the two rows. From the even column `first` on.
void Yuy2FieldRowsToYv12(const RowPair& rows, int first, int width) {
  const auto sample = [&](int byte) { return blend31(rows.packed[0][byte], rows.packed[1][byte]); };
  for (int x = first; x < width; ++x) {
    for (const int row : {0, 1}) rows.y[row][x] = rows.packed[row][2 * x + Yuy2::kY0];
  }
  for (int pair = first / 2; pair < width / 2; ++pair) {
    rows.u[pair] = sample(4 * pair + Yuy2::kU);
    rows.v[pair] = sample(4 * pair + Yuy2::kV);
  }
}

void Yuy2ToYv12Interlaced(const uint8_t* src, int rowBytes, int srcStride, uint8_t* dstY,
                          uint8_t* dstU, uint8_t* dstV, int dstYStride, int dstUVStride,
                          int height) {
  const int width = rowBytes / 2;
  const int groupedRows = height & ~3;
  const bool fast = ImgSimdLevel >= SimdLevel::kSse2;
  const PackedAndPlanar groups = {
      const_cast<uint8_t*>(src), srcStride, dstY, dstU, dstV, dstYStride, dstUVStride, groupedRows};
  bool oddField = false;
  ForEachRowPair<Interlaced>(groups, [&](RowPair rows) {
    // The even field's chroma lies nearer to its upper row, the odd field's to its lower.
    if (oddField) {
      std::swap(rows.packed[0], rows.packed[1]);
      std::swap(rows.y[0], rows.y[1]);
    }
    oddField = !oddField;
    Yuy2FieldRowsToYv12(rows, fast ? sse2::Yuy2FieldRowsToYv12(rows, width) : 0, width);
  });

  // Two rows left over have only one chroma row between them.
  const ptrdiff_t chromaDone = groupedRows / 2 * dstUVStride;
  Yuy2ToYv12(src + groupedRows * srcStride, rowBytes, srcStride, dstY + groupedRows * dstYStride,
             dstU + chromaDone, dstV + chromaDone, dstYStride, dstUVStride, height - groupedRows);
}

}  // namespace

constexpr Yv12ToYuy2Routine yv12_to_yuy2_mmx = Yv12ToYuy2<Progressive>;
constexpr Yv12ToYuy2Routine yv12_to_yuy2_isse = Yv12ToYuy2<Progressive>;
constexpr Yv12ToYuy2Routine yv12_to_yuy2_mmx_interlaced = Yv12ToYuy2<Interlaced>;
constexpr Yv12ToYuy2Routine yv12_to_yuy2_isse_interlaced = Yv12ToYuy2<Interlaced>;

constexpr Yuy2ToYv12Routine yuy2_to_yv12_mmx = Yuy2ToYv12;
constexpr Yuy2ToYv12Routine yuy2_to_yv12_isse = Yuy2ToYv12;
constexpr Yuy2ToYv12Routine yuy2_to_yv12_mmx_interlaced = Yuy2ToYv12Interlaced;
constexpr Yuy2ToYv12Routine yuy2_to_yv12_isse_interlaced = Yuy2ToYv12Interlaced;

}  // namespace YImageFilter
