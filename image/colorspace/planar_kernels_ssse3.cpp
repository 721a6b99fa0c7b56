/*
 * Exports the shared kernels as built for SSSE3, byte shuffles included.
 */
#include "image/colorspace/planar_kernels_simd.h"

namespace YImageFilter {

constexpr PlanarKernels kPlanarKernelsSsse3 = simd::kPlanarKernels;

}  // namespace YImageFilter
