// Arithmetic on 8-bit samples.
#pragma once

#include <algorithm>
#include <cstdint>

namespace YImageFilter {

constexpr uint8_t ClampToByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The mean, rounded up as the processor's byte average does.
constexpr uint8_t avg2(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }

}  // namespace YImageFilter
