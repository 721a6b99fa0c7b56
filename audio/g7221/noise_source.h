// The decoder's noise, which stands in for what a frame did not send.
#pragma once

#include <array>
#include <cstdint>

#include "audio/g7221/frame_format.h"

namespace YAUDIOFILTER::g7221 {

class NoiseSource {
 public:
  // A random sign for each coefficient of a region, one in each bit.
  uint32_t NextSigns() {
    constexpr int kBitsPerDraw = kRegionSize / 2;
    const uint32_t low = Next() & ((1 << kBitsPerDraw) - 1);
    return Next() << kBitsPerDraw | low;
  }

  // Each draw is the sum of the first and the last of the four before it, plus one when that sum
  // has its top bit set.
  uint16_t Next() {
    uint16_t next = seeds_[0] + seeds_[3];
    if (next & 0x8000) ++next;
    seeds_ = {next, seeds_[0], seeds_[1], seeds_[2]};
    return next;
  }

 private:
  std::array<uint16_t, 4> seeds_ = {1, 1, 1, 1};
};

}  // namespace YAUDIOFILTER::g7221
