// The modulated lapped transform, for frames of 320 or 640 samples.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "audio/g7221/frame_format.h"

namespace YAUDIOFILTER::g7221 {

// A frame's coefficients, 2^magnitudeShift times their true size.
struct Spectrum {
  Coefficients coefficients = {};
  int magnitudeShift = 0;
};

inline std::span<const int16_t, kRegionSize> RegionOf(const Spectrum& spectrum, int region) {
  return std::span<const int16_t, kRegionSize>(&spectrum.coefficients[region * kRegionSize],
                                               kRegionSize);
}

// In place and unscaled: X[k] = sum of x[n] cos(pi (n + 1/2) (k + 1/2) / N). The sum of the
// magnitudes must fit 30 bits.
void DctIv(std::span<int32_t> values);

// How far a folded block is shifted left before its DCT, so that quiet frames keep their
// precision.
int MagnitudeShiftOf(std::span<const int32_t> folded);

class ForwardTransform {
 public:
  // The spectrum of the previous frame and this one.
  Spectrum Analyze(std::span<const int16_t> samples);

 private:
  std::array<int16_t, kMaxFrameSize> history_ = {};
};

class InverseTransform {
 public:
  // Completes the frame before the newest that went into `spectrum`.
  void Synthesize(const Spectrum& spectrum, std::span<int16_t> samples);

 private:
  // Folding can take a sample beyond 16 bits.
  std::array<int32_t, kMaxFrameSize / 2> overlap_ = {};
};

}  // namespace YAUDIOFILTER::g7221
