#pragma once

#include <cstdint>

#include "image/colorspace/row_pair.h"

namespace YImageFilter {

// Converts as many of the leading columns as it can, and returns their number, which is even.
using RowPairKernel = int32_t (*)(RowPair rows, int32_t width);

// The vector code of one instruction set. The last three need a byte shuffle, and are null for
// SSE2.
struct PlanarKernels {
  RowPairKernel inputYuy2 = nullptr;
  RowPairKernel inputUyvy = nullptr;
  RowPairKernel outputYuy2 = nullptr;
  RowPairKernel outputUyvy = nullptr;
  RowPairKernel outputRgb32 = nullptr;
  RowPairKernel outputRgb24 = nullptr;
  RowPairKernel inputRgb24 = nullptr;
  RowPairKernel inputRgb32 = nullptr;
};

extern const PlanarKernels kPlanarKernelsSse2;
extern const PlanarKernels kPlanarKernelsSsse3;
extern const PlanarKernels kPlanarKernelsAvx2;

// Those of ImgSimdLevel.
const PlanarKernels& CurrentPlanarKernels();

}  // namespace YImageFilter
