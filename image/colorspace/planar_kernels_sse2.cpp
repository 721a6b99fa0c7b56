/*
 * Exports the shared kernels as built for SSE2, without the shuffling ones.
 */
#include "image/colorspace/planar_kernels_simd.h"

namespace YImageFilter {

constexpr PlanarKernels kPlanarKernelsSse2 = simd::kPlanarKernels;

}  // namespace YImageFilter
