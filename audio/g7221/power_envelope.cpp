#include "audio/g7221/power_envelope.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace YAUDIOFILTER::g7221 {
namespace {

// The binary logarithm of the mean square, rounded down. The sum saturates at 32 bits: in an
// unshifted block that lies above the largest power, in a shifted one it lowers a loud region's.
int MeasurePower(std::span<const int16_t, kRegionSize> region) {
  constexpr int kFractionBits = 16;
  int64_t sum = 0;
  for (const int16_t coefficient : region) sum += coefficient * coefficient;
  const auto saturated = static_cast<uint64_t>(std::min<int64_t>(sum, INT32_MAX));
  return static_cast<int>(std::bit_width((saturated << kFractionBits) / kRegionSize)) - 1 -
         kFractionBits;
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
