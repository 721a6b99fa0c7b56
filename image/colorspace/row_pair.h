// The walk through a 4:2:0 frame that all packed-planar routines share.
#pragma once

#include <cstdint>

namespace YImageFilter {

// The two picture rows that share a row of chroma.
struct RowPair {
  uint8_t* packed[2];
  uint8_t* y[2];
  uint8_t* u;
  uint8_t* v;
};

// Converts the columns from `first`, which is even, up to `width`.
using RowPairRoutine = void (*)(RowPair rows, int32_t first, int32_t width);

struct RowNumbers {
  int32_t upper;
  int32_t lower;
};

struct Progressive {
  static constexpr RowNumbers RowsOf(int32_t chromaRow, int32_t /*height*/) {
    return {2 * chromaRow, 2 * chromaRow + 1};
  }
};

// In each group of four rows, either field has a chroma row of its own. Two rows left over at the
// bottom have only one between them.
struct Interlaced {
  static constexpr RowNumbers RowsOf(int32_t chromaRow, int32_t height) {
    const int32_t group = chromaRow / 2 * 4;
    if (group + 4 > height) return Progressive::RowsOf(chromaRow, height);
    const int32_t field = chromaRow % 2;
    return {group + field, group + field + 2};
  }
};

// Both sides of a conversion.
struct PackedAndPlanar {
  uint8_t* packed;
  int32_t packedStride;
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int32_t yStride;
  int32_t chromaStride;
  int32_t height;
};

template <class Scan>
void ForEachRowPair(PackedAndPlanar frame, auto visit) {
  for (int32_t chromaRow = 0; chromaRow < frame.height / 2; ++chromaRow) {
    const auto [upper, lower] = Scan::RowsOf(chromaRow, frame.height);
    visit(RowPair{.packed = {frame.packed + upper * frame.packedStride,
                             frame.packed + lower * frame.packedStride},
                  .y = {frame.y + upper * frame.yStride, frame.y + lower * frame.yStride},
                  .u = frame.u + chromaRow * frame.chromaStride,
                  .v = frame.v + chromaRow * frame.chromaStride});
  }
}

// A PackedPlanarRoutine.
template <class Scan, RowPairRoutine convert>
void ConvertRowPairs(uint8_t* packed, int32_t packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                     int32_t yStride, int32_t chromaStride, int32_t width, int32_t height) {
  ForEachRowPair<Scan>({packed, packedStride, y, u, v, yStride, chromaStride, height},
                       [&](RowPair rows) { convert(rows, 0, width); });
}

}  // namespace YImageFilter
