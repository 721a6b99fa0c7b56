/*
 * Precomputes the products for converting YUV to RGB, one per sample value, so that a converter
 * can look them up instead of multiplying.
 */
#include "image/colorspace/yuv_to_rgb_tables.h"

#include "image/colorspace/planar_arithmetic.h"

namespace YImageFilter {
namespace {

bool Fill(YuvToRgbTerms& tables) {
  for (int32_t sample = 0; sample < 256; ++sample) {
    const int32_t chroma = sample - kChromaOffset;
    // Factors are scaled by 2 to the power kFractionBits: 1.164 * 8192 is about 9535.
    tables.TabY[sample] = 9535 * (sample - kLumaOffset);  // 1.164
    tables.TabBU[sample] = 16531 * chroma;                // 2.018
    tables.TabGU[sample] = 3203 * chroma;                 // 0.391
    tables.TabGV[sample] = 6660 * chroma;                 // 0.813
    tables.TabRV[sample] = 13074 * chroma;                // 1.596
  }
  // The result exists only to initialise the static that makes the filling happen once.
  return true;
}

}  // namespace

YuvToRgbTerms YuvToRgbTables;

void image_init_yuv_tables() { [[maybe_unused]] static const bool filled = Fill(YuvToRgbTables); }

}  // namespace YImageFilter
