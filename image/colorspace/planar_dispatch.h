// Conversions between the packed formats and planar 4:2:0, by the best routine for the processor.
// Planes come in the order Y, U, V; planar_routine.h says how strides and odd sizes are taken.
#pragma once

#include <cstdint>

#include "image/colorspace/planar_routine.h"

namespace YImageFilter {

// Must have run before the first conversion. Any thread may run it again with the same
// `ImgCpuFlags` word at any time. Returns 0.
int32_t image_init_routines(uint32_t cpuFlags);

// Both look only at the kind bits of `colorSpace`, which names the packed side. They return 0, also
// for no kind at all, or -1 with nothing written for a kind that they do not serve.
int32_t image_input(uint8_t* const dstPlanes[3], int32_t width, int32_t height, int32_t yStride,
                    int32_t chromaStride, const uint8_t* src, int32_t srcStride,
                    uint32_t colorSpace, uint32_t interlaced);

// Also serves YV12, as a copy.
int32_t image_output(const uint8_t* const srcPlanes[3], int32_t width, int32_t height,
                     const int32_t srcStrides[2], uint8_t* const dstPlanes[3],
                     const int32_t dstStrides[2], uint32_t colorSpace, uint32_t interlaced);

// Gives `fast` the whole width when the packed stride has room for whole blocks of 16 pixels.
// Otherwise, and so for every flipped frame, `portable` converts the last width % 16 columns.
void image_convert_safe(PackedPlanarRoutine fast, PackedPlanarRoutine portable,
                        int32_t bytesPerPixel, uint8_t* packed, int32_t packedStride, uint8_t* y,
                        uint8_t* u, uint8_t* v, int32_t yStride, int32_t chromaStride,
                        int32_t width, int32_t height);

}  // namespace YImageFilter
