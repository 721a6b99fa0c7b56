// The two shapes of routine that work on planar 4:2:0 frames.
//
// Strides are in bytes; a negative one walks its plane upwards. The chroma planes hold width / 2 by
// height / 2 samples, and nothing outside the picture is touched, not even the padding of a row.
#pragma once

#include <cstdint>

namespace YImageFilter {

// Converts between a packed plane and three planes, in the direction that the routine's name gives.
// The last column of an odd width has no chroma of its own and is shown with its neighbour's. The
// last row of an odd height is left alone.
using PackedPlanarRoutine = void (*)(uint8_t* packed, int32_t packedStride, uint8_t* y, uint8_t* u,
                                     uint8_t* v, int32_t yStride, int32_t chromaStride,
                                     int32_t width, int32_t height);

using PlanarCopyRoutine = void (*)(uint8_t* dstY, uint8_t* dstU, uint8_t* dstV, int32_t dstYStride,
                                   int32_t dstChromaStride, const uint8_t* srcY,
                                   const uint8_t* srcU, const uint8_t* srcV, int32_t srcYStride,
                                   int32_t srcChromaStride, int32_t width, int32_t height);

}  // namespace YImageFilter
