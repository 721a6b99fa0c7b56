// RGB to YUY2. Each pixel keeps its own luma, and a pair shares the chroma of its sum. The last
// pixel of an odd width gets half a group: its Y and U.
#pragma once

#include <cstdint>

#include "image/colorspace/color_matrix.h"

namespace YImageFilter {

using RgbToYuy2Routine = void (*)(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride,
                                  int width, int height, ColorMatrix matrix);

extern const RgbToYuy2Routine mmx_ConvertRGB32toYUY2;
extern const RgbToYuy2Routine mmx_ConvertRGB24toYUY2;

}  // namespace YImageFilter
