// Plain rearrangements and enlargements of YUV planes. Strides are in bytes. Chroma is repeated or
// dropped, never averaged, and packed YUV rows are converted in whole pairs of pixels.
#pragma once

#include <cstdint>

#include "image/colorspace/pixel_layout.h"

namespace YImageFilter {

using PlanarPackRoutine = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                   uint8_t* dst, int32_t width, int32_t height, int32_t yStride,
                                   int32_t chromaStride, int32_t dstStride);

using Yv12UnpackRoutine = void (*)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v,
                                   int32_t width, int32_t height, int32_t yStride,
                                   int32_t chromaStride, int32_t srcStride);

// Each chroma row serves `period` rows, which must be a power of two.
template <PackedYuv Layout>
void PackPlanes(int32_t period, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                int32_t width, int32_t height, int32_t yStride, int32_t chromaStride,
                int32_t dstStride) {
  for (int32_t row = 0; row < height; ++row, y += yStride, dst += dstStride) {
    for (int32_t pair = 0; pair < width / 2; ++pair) {
      Layout::WritePair(dst + 4 * pair, y[2 * pair], y[2 * pair + 1], u[pair], v[pair]);
    }
    if ((row & (period - 1)) == period - 1) {
      u += chromaStride;
      v += chromaStride;
    }
  }
}

constexpr auto yuvplanartoyuy2 = PackPlanes<Yuy2>;
constexpr auto yuvplanartouyvy = PackPlanes<Uyvy>;
constexpr auto yuvplanartovyuy = PackPlanes<Vyuy>;
constexpr auto yuvplanartoyvyu = PackPlanes<Yvyu>;

template <auto pack, int32_t period>
constexpr PlanarPackRoutine WithPeriod = [](auto... arguments) { pack(period, arguments...); };

constexpr PlanarPackRoutine yv12toyuy2 = WithPeriod<yuvplanartoyuy2, 2>;
constexpr PlanarPackRoutine yv12touyvy = WithPeriod<yuvplanartouyvy, 2>;
constexpr PlanarPackRoutine yv12tovyuy = WithPeriod<yuvplanartovyuy, 2>;
constexpr PlanarPackRoutine yv12toyvyu = WithPeriod<yuvplanartoyvyu, 2>;
constexpr PlanarPackRoutine yuv422ptoyuy2 = WithPeriod<yuvplanartoyuy2, 1>;

// Both take the chroma of a 2 x 2 block from its top left, and convert whole blocks only.
void yuy2toyv12(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t width,
                int32_t height, int32_t yStride, int32_t chromaStride, int32_t srcStride);
void rgb24toyv12(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t width,
                 int32_t height, int32_t yStride, int32_t chromaStride, int32_t srcStride);

// Doubles a plane in both directions, weighing each sample 3:1 against its diagonal neighbour.
void planar2x(const uint8_t* src, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
              int32_t srcStride, int32_t dstStride);

// `width` counts the bytes of one source row.
void interleavebytes(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int32_t width,
                     int32_t height, int32_t src1Stride, int32_t src2Stride, int32_t dstStride);

// Doubles two planes by repetition, each into height / 2 rows of `width` bytes.
void uvplanes2x(const uint8_t* src1, const uint8_t* src2, uint8_t* dst1, uint8_t* dst2,
                int32_t width, int32_t height, int32_t src1Stride, int32_t src2Stride,
                int32_t dst1Stride, int32_t dst2Stride);

// `width` counts pairs of pixels: each row takes 2 * width luma samples.
void yvu9toyuy2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t width,
                int32_t height, int32_t yStride, int32_t uStride, int32_t vStride,
                int32_t dstStride);

}  // namespace YImageFilter
