#include "audio/g7221/power_envelope.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "audio/g7221/tables.h"

namespace YAUDIOFILTER::g7221 {
namespace {

// The binary logarithm of the mean square, rounded down, and raised by one where the region's
// largest coefficient would lie beyond what category 0's largest bin gives back for the deviation
// sent: a lone coefficient is sqrt(20) times its region's true deviation, up to 6.3 times that of
// the step below, and would be clipped. One step up it comes to at most 4.5. The sum saturates at
// 32 bits: in an unshifted block that lies above the largest power, in a shifted one it lowers a
// loud region's.
int MeasurePower(std::span<const int16_t, kRegionSize> region) {
  constexpr int kFractionBits = 16;
  int64_t sum = 0;
  int64_t peak = 0;
  for (const int16_t coefficient : region) {
    sum += coefficient * coefficient;
    peak = std::max<int64_t>(peak, std::abs(coefficient));
  }
  const auto saturated = static_cast<uint64_t>(std::min<int64_t>(sum, INT32_MAX));
  const int below = static_cast<int>(std::bit_width((saturated << kFractionBits) / kRegionSize)) -
                    1 - kFractionBits;
  // The peak is clipped when peak > largest * 2^(below / 2), with largest in Q12, that is when
  // peak^2 * 2^24 > largest^2 * 2^below. A negative index comes only with a sum below 20, and so
  // with a peak below 5: both sides fit in 64 bits.
  const Category& finest = kCategory[0];
  const int64_t largest = finest.centroids[finest.maxBin];
  const uint64_t peakSquare = static_cast<uint64_t>(peak * peak)
                              << (2 * kQ12 + std::max(0, -below));
  const uint64_t reach = static_cast<uint64_t>(largest * largest) << std::max(0, below);
  return below + (peakSquare > reach ? 1 : 0);
}

}  // namespace

PerRegion MeasureEnvelope(const FrameFormat& format, const Spectrum& spectrum) {
  PerRegion powers = {};
  for (int region = 0; region < format.regions; ++region) {
    powers[region] = MeasurePower(RegionOf(spectrum, region)) - 2 * spectrum.magnitudeShift;
  }
  for (int region = format.regions - 2; region >= 0; --region) {
    powers[region] = std::max(powers[region], powers[region + 1] - kMaxPowerDifference);
  }
  powers[0] = std::clamp(powers[0], kMinFirstPower, kMaxPower);
  for (int region = 1; region < format.regions; ++region) {
    const int lowest = std::max(kMinPower, powers[region - 1] + kMinPowerDifference);
    powers[region] = std::clamp(powers[region], lowest, kMaxPower);
  }
  return powers;
}

}  // namespace YAUDIOFILTER::g7221
