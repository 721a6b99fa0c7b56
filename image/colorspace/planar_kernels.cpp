/*
 * Picks the kernel table by ImgSimdLevel at each call; other levels get only null kernels, which
 * leave the whole width to the portable definition.
 */
#include "image/colorspace/planar_kernels.h"

#include "image/global_config.h"

namespace YImageFilter {

const PlanarKernels& CurrentPlanarKernels() {
  static constexpr PlanarKernels kNone;
  switch (ImgSimdLevel) {
    case SimdLevel::kAvx2:
      return kPlanarKernelsAvx2;
    case SimdLevel::kSsse3:
      return kPlanarKernelsSsse3;
    case SimdLevel::kSse2:
      return kPlanarKernelsSse2;
    default:
      return kNone;
  }
}

}  // namespace YImageFilter
