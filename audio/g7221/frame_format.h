// What encoder and decoder agree on. A frame holds, in this order: the power index of each region
// of 20 coefficients, a control value that picks one of the candidate categorisations, the
// regions' vectors, and 1 bits up to its end.
#pragma once

#include <array>
#include <cstdint>

namespace YAUDIOFILTER::g7221 {

constexpr int kMaxFrameSize = 640;
constexpr int kRegionSize = 20;
constexpr int kMaxRegions = 28;
constexpr int kMaxCandidates = 32;
constexpr int kWordBits = 16;

// A power index is the binary logarithm of a region's mean square, rounded down, or up where the
// region's largest coefficient would lie beyond the finest quantiser's reach. The first is sent
// with a bias, each further one as the difference to its predecessor.
constexpr int kMinPower = -15;
constexpr int kMinFirstPower = -6;
constexpr int kMaxPower = 24;
constexpr int kFirstPowerBits = 5;
constexpr int kFirstPowerBias = 7;
constexpr int kMinPowerDifference = -12;
constexpr int kMaxPowerDifference = 11;

// The decoder works on quiet frames shifted left by up to this much, to keep their precision.
constexpr int kMaxMagnitudeShift = 9;

// Category 0 has the finest quantiser; the last one sends nothing and is decoded as noise.
constexpr int kCategories = 8;
constexpr int kNoiseCategory = kCategories - 1;

using Coefficients = std::array<int16_t, kMaxFrameSize>;
using PerRegion = std::array<int, kMaxRegions>;

struct FrameFormat {
  // The parameters have passed G7221_CheckParams.
  constexpr FrameFormat(int32_t sampleRate, int32_t bitRate)
      : frameSize(sampleRate / kFramesPerSecond),
        regions(sampleRate == 16000 ? 14 : 28),
        controlBits(sampleRate == 16000 ? 4 : 5),
        bits(bitRate / kFramesPerSecond) {}

  constexpr int Words() const { return bits / kWordBits; }
  constexpr int Candidates() const { return 1 << controlBits; }
  constexpr int LastCandidate() const { return Candidates() - 1; }
  constexpr int MiddleCandidate() const { return Candidates() / 2 - 1; }

  static constexpr int kFramesPerSecond = 50;

  int frameSize;
  int regions;
  int controlBits;
  int bits;
};

}  // namespace YAUDIOFILTER::g7221
