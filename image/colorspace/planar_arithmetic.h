// The limited-range BT.601 arithmetic of the conversions between RGB and planar 4:2:0. Nothing is
// rounded: every shift rounds down.
#pragma once

#include <cstdint>

#include "image/colorspace/pixel_layout.h"
#include "image/colorspace/yuv_to_rgb_tables.h"

namespace YImageFilter {

constexpr int16_t kLumaOffset = 16;
constexpr int16_t kChromaOffset = 128;

constexpr int kWeightBits = 8;
constexpr Rgb kLumaWeights = {.red = 66, .green = 129, .blue = 25};
constexpr Rgb kUWeights = {.red = -38, .green = -74, .blue = 112};
constexpr Rgb kVWeights = {.red = 112, .green = -94, .blue = -18};
// Two more bits turn the sum of a block's four pixels into their mean.
constexpr int kBlockWeightBits = kWeightBits + 2;

constexpr int32_t Weigh(Rgb colour, Rgb weights) {
  return colour.red * weights.red + colour.green * weights.green + colour.blue * weights.blue;
}

constexpr uint8_t LumaOf(Rgb colour) {
  return static_cast<uint8_t>((Weigh(colour, kLumaWeights) >> kWeightBits) + kLumaOffset);
}

constexpr uint8_t ChromaOfBlock(Rgb sumOfFour, Rgb weights) {
  return static_cast<uint8_t>((Weigh(sumOfFour, weights) >> kBlockWeightBits) + kChromaOffset);
}

// On the way to RGB, a channel is (LumaTerm + its member of ChromaTerms) >> kFractionBits.
struct TableArithmetic {
  static constexpr int kFractionBits = YuvToRgbTerms::kFractionBits;

  static int32_t LumaTerm(uint8_t y) { return YuvToRgbTables.TabY[y]; }
  static Rgb ChromaTerms(uint8_t u, uint8_t v) {
    return {.red = YuvToRgbTables.TabRV[v],
            .green = -(YuvToRgbTables.TabGU[u] + YuvToRgbTables.TabGV[v]),
            .blue = YuvToRgbTables.TabBU[u]};
  }
};

// Fits 16-bit lanes, at the price of a few levels: white comes out as 253 instead of 254.
struct SixBitArithmetic {
  static constexpr int kFractionBits = 6;
  static constexpr int16_t kLumaGain = 74;
  static constexpr int16_t kVToRed = 102;
  static constexpr int16_t kUToGreen = -25;
  static constexpr int16_t kVToGreen = -52;
  static constexpr int16_t kUToBlue = 129;

  static int32_t LumaTerm(uint8_t y) { return (y - kLumaOffset) * kLumaGain; }
  static Rgb ChromaTerms(uint8_t u, uint8_t v) {
    const int32_t cb = u - kChromaOffset;
    const int32_t cr = v - kChromaOffset;
    return {.red = cr * kVToRed, .green = cb * kUToGreen + cr * kVToGreen, .blue = cb * kUToBlue};
  }
};

}  // namespace YImageFilter
