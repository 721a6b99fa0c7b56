// YUY2 and UYVY to RGB. The even pixel of a group takes the group's chroma, the odd one the mean of
// that and the next group's. The fourth byte of RGB32 becomes 255. The last pixel of an odd width
// is shown with its neighbour's chroma.
#pragma once

#include <cstdint>

#include "image/colorspace/color_matrix.h"

namespace YImageFilter {

// `srcEnd` is src + height * srcStride, and `rowBytes` twice the width.
using PackedYuvToRgbRoutine = void (*)(const uint8_t* src, uint8_t* dst, const uint8_t* srcEnd,
                                       int srcStride, int dstStride, int rowBytes,
                                       ColorMatrix matrix);

extern const PackedYuvToRgbRoutine mmx_ConvertYUY2toRGB24;
extern const PackedYuvToRgbRoutine mmx_ConvertYUY2toRGB32;
extern const PackedYuvToRgbRoutine mmx_ConvertUYVYtoRGB24;
extern const PackedYuvToRgbRoutine mmx_ConvertUYVYtoRGB32;

}  // namespace YImageFilter
