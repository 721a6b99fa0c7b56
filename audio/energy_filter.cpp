#include "audio/energy_filter.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "audio/sample_math.h"
#include "frame/base/clock.h"

namespace YAUDIOFILTER {
namespace {

constexpr uint32_t kRefreshMs = 100;
constexpr uint32_t kStaleMs = 500;

// The magnitudes of this many samples cannot overflow a sum function.
constexpr uint32_t kSamplesPerSum = 65536;

int32_t LevelOf(uint64_t averageMagnitude) {
  constexpr int kFullScaleDb = 96;
  constexpr int kFloorDb = 20;
  if (averageMagnitude == 0) return 0;
  const int db = static_cast<int>(20 * std::log10(averageMagnitude / 32768.0) + kFullScaleDb);
  return std::clamp((db - kFloorDb) * 100 / (kFullScaleDb - kFloorDb), 0, 100);
}

}  // namespace

uint32_t EnergySum_Mono8(const void* values, uint32_t count) {
  uint32_t sum = 0;
  for (const uint8_t value : std::span(static_cast<const uint8_t*>(values), count)) {
    sum += value & 0x7F;
  }
  return sum;
}

uint32_t EnergySum_Mono16(const void* values, uint32_t count) {
  uint32_t sum = 0;
  for (const int16_t value : std::span(static_cast<const int16_t*>(values), count)) {
    sum += std::abs(value);
  }
  return sum;
}

EnergySumFunction GetEnergySumFunction(uint32_t channels, uint32_t bits) {
  if (channels == 1 && bits == 8) return EnergySum_Mono8;
  if (channels == 1 && bits == 16) return EnergySum_Mono16;
  if (channels == 2 && bits == 8) return EnergySum_Stereo8;
  if (channels == 2 && bits == 16) return EnergySum_Stereo16;
  return nullptr;
}

bool CEnergyFilter::Init() {
  refreshTime_ = YBASELIB::NowMs();
  sumFunction_ = GetEnergySumFunction(1, 16);
  return true;
}

void CEnergyFilter::Update(const uint8_t* data, uint32_t bytes) {
  if (!sumFunction_) return;
  const uint32_t now = YBASELIB::NowMs();
  if (now - refreshTime_ >= kRefreshMs) {
    level_ = LevelOf(count_ == 0 ? 0 : sum_ / count_);
    sum_ = count_ = 0;
    refreshTime_ = now;
  }
  const uint32_t samples = bytes / kSampleBytes;
  for (uint32_t first = 0; first < samples; first += kSamplesPerSum) {
    sum_ += sumFunction_(AsSamples(data) + first, std::min(samples - first, kSamplesPerSum));
  }
  count_ += samples;
}

int32_t CEnergyFilter::GetLevel() const {
  return YBASELIB::NowMs() - refreshTime_ > kStaleMs ? 0 : level_;
}

bool SwitchMeter(std::optional<CEnergyFilter>& meter, bool on) {
  if (on == meter.has_value()) return false;
  if (on) {
    meter.emplace().Init();
  } else {
    meter.reset();
  }
  return true;
}

}  // namespace YAUDIOFILTER
