// The fast routines between the packed formats and planar 4:2:0. Their names say which bit of
// ImgCpuFlags selects them; the instructions are those of ImgSimdLevel. They take any width.
#pragma once

#include <cstdint>

#include "image/colorspace/planar_kernels.h"
#include "image/colorspace/planar_portable.h"

namespace YImageFilter {

// `definition` converts the columns that the kernel leaves.
template <class Scan, RowPairKernel PlanarKernels::*which, RowPairRoutine definition>
void ConvertWithKernel(uint8_t* packed, int32_t packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                       int32_t yStride, int32_t chromaStride, int32_t width, int32_t height) {
  const RowPairKernel kernel = CurrentPlanarKernels().*which;
  const auto convert = [&](RowPair rows) {
    const int32_t done = kernel ? kernel(rows, width) : 0;
    if (done < width) definition(rows, done, width);
  };
  ForEachRowPair<Scan>({packed, packedStride, y, u, v, yStride, chromaStride, height}, convert);
}

// The same results as the portable routines.
constexpr PackedPlanarRoutine image_input_rgb24_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::inputRgb24, RgbRowsToPlanar<Rgb24>>;
constexpr PackedPlanarRoutine image_input_rgb32_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::inputRgb32, RgbRowsToPlanar<Rgb32>>;

constexpr PackedPlanarRoutine image_input_yuy2_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::inputYuy2, YuvRowsToPlanar<Yuy2>>;
constexpr PackedPlanarRoutine image_input_yuy2_3dnow = image_input_yuy2_mmx;
constexpr PackedPlanarRoutine image_input_yuy2_xmm = image_input_yuy2_mmx;

constexpr PackedPlanarRoutine image_input_uyvy_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::inputUyvy, YuvRowsToPlanar<Uyvy>>;
constexpr PackedPlanarRoutine image_input_uyvy_3dnow = image_input_uyvy_mmx;
constexpr PackedPlanarRoutine image_input_uyvy_xmm = image_input_uyvy_mmx;

constexpr PackedPlanarRoutine image_output_yuy2_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::outputYuy2, PlanarRowsToYuv<Yuy2>>;
constexpr PackedPlanarRoutine image_output_uyvy_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::outputUyvy, PlanarRowsToYuv<Uyvy>>;
constexpr PackedPlanarRoutine image_output_yuy2_interlaced_mmx =
    ConvertWithKernel<Interlaced, &PlanarKernels::outputYuy2, PlanarRowsToYuv<Yuy2>>;
constexpr PackedPlanarRoutine image_output_uyvy_interlaced_mmx =
    ConvertWithKernel<Interlaced, &PlanarKernels::outputUyvy, PlanarRowsToYuv<Uyvy>>;

// The portable copy already runs on the library's fast copy.
constexpr PlanarCopyRoutine image_copy_yv12_mmx = image_copy_yv12_c;
constexpr PlanarCopyRoutine image_copy_yv12_xmm = image_copy_yv12_c;

// These two differ from the portable routines by a few levels.
constexpr PackedPlanarRoutine image_output_rgb24_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::outputRgb24,
                      PlanarRowsToRgb<Rgb24, SixBitArithmetic>>;
constexpr PackedPlanarRoutine image_output_rgb32_mmx =
    ConvertWithKernel<Progressive, &PlanarKernels::outputRgb32,
                      PlanarRowsToRgb<Rgb32, SixBitArithmetic>>;

}  // namespace YImageFilter
