// Between planar 4:2:0 and YUY2. Unlike image_output, the way to YUY2 interpolates the chroma
// between its rows. The interlaced forms keep the two fields apart. Odd sizes are taken as
// planar_routine.h says.
#pragma once

#include <cstdint>

namespace YImageFilter {

using Yv12ToYuy2Routine = void (*)(const uint8_t* srcY, const uint8_t* srcU, const uint8_t* srcV,
                                   int width, int srcYStride, int srcUVStride, uint8_t* dst,
                                   int dstStride, int height);

// `rowBytes` is twice the width.
using Yuy2ToYv12Routine = void (*)(const uint8_t* src, int rowBytes, int srcStride, uint8_t* dstY,
                                   uint8_t* dstU, uint8_t* dstV, int dstYStride, int dstUVStride,
                                   int height);

// The "mmx" and "isse" variants give the same results.
extern const Yv12ToYuy2Routine yv12_to_yuy2_mmx;
extern const Yv12ToYuy2Routine yv12_to_yuy2_isse;
extern const Yv12ToYuy2Routine yv12_to_yuy2_mmx_interlaced;
extern const Yv12ToYuy2Routine yv12_to_yuy2_isse_interlaced;

extern const Yuy2ToYv12Routine yuy2_to_yv12_mmx;
extern const Yuy2ToYv12Routine yuy2_to_yv12_isse;
extern const Yuy2ToYv12Routine yuy2_to_yv12_mmx_interlaced;
extern const Yuy2ToYv12Routine yuy2_to_yv12_isse_interlaced;

}  // namespace YImageFilter
