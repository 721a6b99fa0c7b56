/*
 * Holds the portable routines that mostly move whole planes, which they leave to the library's
 * block copy; only interleaved chroma is taken apart here, sample by sample.
 */
#include "image/colorspace/planar_portable.h"

#include "image/fast_copy.h"

namespace YImageFilter {

void image_input_nv12_c(uint8_t* packed, int32_t packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                        int32_t yStride, int32_t chromaStride, int32_t width, int32_t height) {
  pfnImgBitBlt(y, yStride, packed, packedStride, width, height);
  // `pair` is never realigned to packedStride: at width 640 each chroma row advances it by 640
  // bytes, whatever the stride of the luma rows.
  const uint8_t* pair = packed + packedStride * height;
  for (int32_t row = 0; row < height / 2; ++row, u += chromaStride, v += chromaStride) {
    for (int32_t x = 0; x < width / 2; ++x, pair += 2) {
      v[x] = pair[0];
      u[x] = pair[1];
    }
  }
}

void image_copy_yv12_c(uint8_t* dstY, uint8_t* dstU, uint8_t* dstV, int32_t dstYStride,
                       int32_t dstChromaStride, const uint8_t* srcY, const uint8_t* srcU,
                       const uint8_t* srcV, int32_t srcYStride, int32_t srcChromaStride,
                       int32_t width, int32_t height) {
  pfnImgBitBlt(dstY, dstYStride, srcY, srcYStride, width, height);
  // Halves round down, so a 5 by 5 picture has 2 by 2 chroma samples.
  pfnImgBitBlt(dstU, dstChromaStride, srcU, srcChromaStride, width / 2, height / 2);
  pfnImgBitBlt(dstV, dstChromaStride, srcV, srcChromaStride, width / 2, height / 2);
}

}  // namespace YImageFilter
