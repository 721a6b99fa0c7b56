// The portable RowPairRoutines, which define what every faster routine has to produce.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "image/colorspace/pixel_layout.h"
#include "image/colorspace/planar_arithmetic.h"
#include "image/colorspace/row_pair.h"
#include "image/samples.h"

namespace YImageFilter {

// Luma is computed for each pixel, chroma once for each 2 by 2 block from the sum of its four
// colours. `first` must be even, or the blocks would not line up with the samples at x / 2.
template <class Layout>
void RgbRowsToPlanar(RowPair rows, int32_t first, int32_t width) {
  const auto convertPixel = [&](int row, int32_t x) {
    const Rgb colour = Layout::Read(rows.packed[row] + x * Layout::kBytesPerPixel);
    rows.y[row][x] = LumaOf(colour);
    return colour;
  };
  int32_t x = first;
  for (; x + 1 < width; x += 2) {
    // Each call also stores its pixel's luma, to a byte of its own, so the order in which the
    // operands are evaluated does not matter. A channel of the sum reaches at most 4 * 255 = 1020.
    const Rgb sum =
        convertPixel(0, x) + convertPixel(0, x + 1) + convertPixel(1, x) + convertPixel(1, x + 1);
    rows.u[x / 2] = ChromaOfBlock(sum, kUWeights);
    rows.v[x / 2] = ChromaOfBlock(sum, kVWeights);
  }
  // Only luma is wanted here and the returned colours are dropped. At width 5 the chroma rows hold
  // two samples, so index 4 / 2 = 2 would lie outside them.
  if (x < width) {
    convertPixel(0, x);
    convertPixel(1, x);
  }
}

template <PackedYuv Layout>
void YuvRowsToPlanar(RowPair rows, int32_t first, int32_t width) {
  for (int32_t x = first; x < width; x += 2) {
    const uint8_t* const upper = rows.packed[0] + x * Layout::kBytesPerPixel;
    const uint8_t* const lower = rows.packed[1] + x * Layout::kBytesPerPixel;
    rows.y[0][x] = upper[Layout::kY0];
    rows.y[1][x] = lower[Layout::kY0];
    // Half a pair is left, two bytes per row, so the second luma and the V byte must not be read,
    // nor a chroma sample stored.
    if (x + 1 == width) break;
    rows.y[0][x + 1] = upper[Layout::kY1];
    rows.y[1][x + 1] = lower[Layout::kY1];
    // Packed YUV already shares chroma between two columns, so only the two rows remain to be
    // averaged.
    rows.u[x / 2] = avg2(upper[Layout::kU], lower[Layout::kU]);
    rows.v[x / 2] = avg2(upper[Layout::kV], lower[Layout::kV]);
  }
}

// The last column of an odd width has no chroma of its own.
inline uint8_t ChromaOfOddColumn(const uint8_t* chromaRow, int32_t width) {
  // At width 5, column 4 takes sample 1, that of columns 2 and 3. At width 1 there is no sample at
  // all, and the neutral value gives grey.
  return width > 1 ? chromaRow[width / 2 - 1] : kChromaOffset;
}

// Writes the pixels of one row from left to right. The 16-bit layouts carry the low bits of each
// pixel over to the next, which dithers flat areas.
template <class Layout, class Arithmetic>
class RgbRowWriter {
 public:
  RgbRowWriter(const uint8_t* luma, uint8_t* packed) : luma_(luma), packed_(packed) {}

  // Calls must go from left to right, as each one uses the carry that the one before it left.
  void Write(int32_t x, Rgb chromaTerms) {
    const int32_t lumaTerm = Arithmetic::LumaTerm(luma_[x]);
    Layout::Write(packed_ + x * Layout::kBytesPerPixel,
                  {.red = Level(lumaTerm + chromaTerms.red, carry_.red),
                   .green = Level(lumaTerm + chromaTerms.green, carry_.green),
                   .blue = Level(lumaTerm + chromaTerms.blue, carry_.blue)});
  }

 private:
  // Three bits in the 6-bit green too.
  static constexpr int32_t kCarryMask = Layout::kBytesPerPixel == 2 ? 7 : 0;

  // The carry is taken before clamping and lies between 0 and 7 even for a negative level. A flat
  // 130 in a 16-bit layout gives levels 130, 132, 134, 136 and then 130 again: three pixels fall
  // on the five-bit step 128 and one on 136, which averages 130.
  static int32_t Level(int32_t terms, int32_t& carry) {
    const int32_t level = (terms >> Arithmetic::kFractionBits) + carry;
    carry = level & kCarryMask;
    return ClampToByte(level);
  }

  const uint8_t* const luma_;
  uint8_t* const packed_;
  // Starts at zero for every writer, so no row inherits dither from another. With a zero mask it
  // stays zero, which lets a kernel convert the leading columns without handing anything over.
  Rgb carry_ = {};
};

template <class Layout, class Arithmetic = TableArithmetic>
void PlanarRowsToRgb(RowPair rows, int32_t first, int32_t width) {
  // Each row has a writer of its own, because the loop alternates between the rows and their
  // carries must not mix.
  RgbRowWriter<Layout, Arithmetic> upper(rows.y[0], rows.packed[0]);
  RgbRowWriter<Layout, Arithmetic> lower(rows.y[1], rows.packed[1]);
  int32_t x = first;
  for (; x + 1 < width; x += 2) {
    const Rgb terms = Arithmetic::ChromaTerms(rows.u[x / 2], rows.v[x / 2]);
    upper.Write(x, terms);
    upper.Write(x + 1, terms);
    lower.Write(x, terms);
    lower.Write(x + 1, terms);
  }
  if (x < width) {
    const Rgb terms =
        Arithmetic::ChromaTerms(ChromaOfOddColumn(rows.u, width), ChromaOfOddColumn(rows.v, width));
    upper.Write(x, terms);
    lower.Write(x, terms);
  }
}

// `first` must be even here too, since a pair of columns is written as one unit.
template <PackedYuv Layout>
void PlanarRowsToYuv(RowPair rows, int32_t first, int32_t width) {
  for (const int row : {0, 1}) {
    const uint8_t* const luma = rows.y[row];
    uint8_t* pair = rows.packed[row] + first * Layout::kBytesPerPixel;
    int32_t x = first;
    for (; x + 1 < width; x += 2, pair += 2 * Layout::kBytesPerPixel) {
      Layout::WritePair(pair, luma[x], luma[x + 1], rows.u[x / 2], rows.v[x / 2]);
    }
    if (x < width) {
      // An odd row ends after two bytes of its last pair: at width 3 it has 6 bytes, and V of the
      // second pair would be beyond them. So only one luma byte and U are written.
      static_assert(Layout::kU < Layout::kBytesPerPixel, "half a pair holds Y and U");
      pair[Layout::kY0] = luma[x];
      pair[Layout::kU] = ChromaOfOddColumn(rows.u, width);
    }
  }
}

}  // namespace YImageFilter
