// The codec's tables, all defined in tables.cpp, which generator/ writes. Windows, rotations and
// deviations are closed forms. The prefix codes and centroids follow from the generator's model of
// the source; they are not those of the ITU-T Recommendation.
#pragma once

#include <cstdint>

#include "audio/g7221/frame_format.h"

namespace YAUDIOFILTER::g7221 {

// Fraction bits: Q15 for factors up to 1, Q12 for those up to 8.
constexpr int kQ15 = 15;
constexpr int kQ12 = 12;

// The rising half of the sine window in Q15, for analysis and synthesis alike.
extern const int16_t kWindow320[320];
extern const int16_t kWindow640[640];

// The DCT-IV is its own inverse, so both directions share these. It halves its length down to the
// core matrix. The rotations that join two halves of length H are at [H - kCoreSize, 2H -
// kCoreSize), each a cosine and a sine in Q15.
constexpr int kCoreSize = 10;
extern const int16_t kCoreMatrix[kCoreSize][kCoreSize];
extern const int16_t kRotations[kMaxFrameSize - kCoreSize][2];

// A complete prefix code of at most 16 bits.
struct PrefixCode {
  const uint16_t* codes;  // By symbol.
  const uint8_t* lengths;
  // By node and bit, from node 0: the next node when positive, else minus the symbol.
  const int16_t (*tree)[2];
};

// By region - 1. The symbol is the power difference - kMinPowerDifference.
constexpr int kPowerSymbols = kMaxPowerDifference - kMinPowerDifference + 1;
extern const PrefixCode kPowerCodes[kMaxRegions - 1];

// By power index + kDeviationBias: the standard deviation, and its inverse in Q15. Both saturate.
constexpr int kDeviations = 64;
constexpr int kDeviationBias = 24;
extern const int16_t kDeviation[kDeviations];
extern const int16_t kDeviationInverse[kDeviations];

// A region's quantiser. Steps and amplitudes are relative to the region's deviation.
constexpr int kMaxBins = 14;
constexpr int kMaxVectors = 10;
struct Category {
  int16_t expectedBits;
  int16_t stepInverse;  // Q12.
  int16_t deadZone;     // Q15: added to a magnitude, in steps, before it is truncated to its bin.
  int16_t maxBin;
  int16_t binsInverse;  // Q15: 1 / (maxBin + 1), rounded up.
  int16_t dimension;
  int16_t vectors;
  int16_t noiseFill;            // Q15: the amplitude that stands in for bin 0.
  int16_t centroids[kMaxBins];  // Q12.
  // The symbol has the vector's bins as digits to the base maxBin + 1, the first one highest. Its
  // code is followed by a sign bit, 1 for positive, for each bin that is not 0.
  PrefixCode vectorCode;
};
extern const Category kCategory[kCategories];

}  // namespace YAUDIOFILTER::g7221
