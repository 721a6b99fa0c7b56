// The vector code of the conversions to and from packed 4:2:2. Each function converts the leading
// columns of a row and returns their number, which is even; the portable routine that calls it is
// its definition, and converts the rest.
#pragma once

#include <cstdint>

#include "image/colorspace/color_matrix.h"
#include "image/colorspace/pixel_layout.h"
#include "image/colorspace/row_pair.h"

namespace YImageFilter {

// The two rows of a chroma plane that are blended for one row of the picture.
struct ChromaBlend {
  const uint8_t* nearer;
  const uint8_t* farther;
};

namespace sse2 {

int Yv12RowToYuy2(const uint8_t* y, ChromaBlend u, ChromaBlend v, uint8_t* dst, int width);
int Yuy2FieldRowsToYv12(RowPair rows, int width);

// For Rgb24 and Rgb32, and for Yuy2 and Uyvy.
template <class Layout>
int RgbRowToYuy2(const uint8_t* src, uint8_t* dst, int width, RgbToYuvMatrix m);
template <PackedYuv In, class Out>
int PackedYuvRowToRgb(const uint8_t* src, uint8_t* dst, int width, YuvToRgbMatrix m);

}  // namespace sse2
}  // namespace YImageFilter
