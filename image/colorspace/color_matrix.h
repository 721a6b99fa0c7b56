// The fixed-point coefficients of the conversions between RGB and packed 4:2:2. Every factor fits
// a signed 16-bit lane.
#pragma once

#include <cstdint>

namespace YImageFilter {

enum class ColorMatrix { kBt601Limited, kBt709Limited, kBt601Full, kBt709Full };

struct RgbToYuvMatrix {
  static constexpr int kLumaBits = 15;
  static constexpr int kScaleBits = 14;
  static constexpr int kChromaBits = 16;
  // 128.5: the offset of the chroma, and its rounding.
  static constexpr int32_t kChromaOffset = 0x808000;

  // The weights of blue, green and red in the luma; then its offset, with the rounding.
  int32_t cb, cg, cr, offset;
  // These take the sum of two lumas back to the full range.
  int32_t lumaBias, lumaScale;
  // Half the usual factors of B - Y and R - Y, because they apply to the sum of two pixels.
  int32_t cu, cv;
};

struct YuvToRgbMatrix {
  static constexpr int kFractionBits = 14;
  static constexpr int32_t kRounding = 1 << (kFractionBits - 1);
  // The sum of two neutral chroma samples.
  static constexpr int16_t kNeutralSum = 256;

  int32_t lumaOffset, cy;
  // Half the usual factors, because they apply to the sum of two chroma samples.
  int32_t crv, cgu, cgv, cbu;
};

// In the order of ColorMatrix.
inline constexpr RgbToYuvMatrix kRgbToYuvMatrices[] = {
    {3208, 16519, 8414, 540672, -32, 19077, 16244, 20531},
    {2029, 20133, 5980, 540672, -32, 19077, 15511, 18276},
    {3735, 19235, 9798, 16384, 0, 16384, 18420, 23281},
    {2363, 23442, 6963, 16384, 0, 16384, 17588, 20723},
};

inline constexpr YuvToRgbMatrix kYuvToRgbMatrices[] = {
    {16, 19077, 13075, -3209, -6660, 16525},
    {16, 19077, 14688, -1744, -4363, 17307},
    {0, 16384, 11531, -2830, -5873, 14573},
    {0, 16384, 12953, -1538, -3848, 15263},
};

}  // namespace YImageFilter
