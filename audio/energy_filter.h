#pragma once

#include <cstdint>
#include <optional>

namespace YAUDIOFILTER {

// The sum of the magnitudes of `count` values, of all channels together.
using EnergySumFunction = uint32_t (*)(const void* values, uint32_t count);
uint32_t EnergySum_Mono8(const void* values, uint32_t count);
uint32_t EnergySum_Mono16(const void* values, uint32_t count);
constexpr EnergySumFunction EnergySum_Stereo8 = EnergySum_Mono8;
constexpr EnergySumFunction EnergySum_Stereo16 = EnergySum_Mono16;

// Null for any other format than these four.
EnergySumFunction GetEnergySumFunction(uint32_t channels, uint32_t bits);

// A level meter for 16-bit PCM. It is refreshed at most every 100 ms, from the samples that came
// before that call.
class CEnergyFilter {
 public:
  virtual ~CEnergyFilter() = default;

  bool Init();
  void Update(const uint8_t* data, uint32_t bytes);

  // From 0, at 76 dB below full scale, to 100. It is 0 when the last refresh is over 500 ms old.
  int32_t GetLevel() const;

 private:
  uint64_t sum_ = 0;
  uint64_t count_ = 0;
  int32_t level_ = 0;
  uint32_t refreshTime_ = 0;
  EnergySumFunction sumFunction_ = nullptr;
};

// Starts or removes an owner's meter, and returns whether that changed anything.
bool SwitchMeter(std::optional<CEnergyFilter>& meter, bool on);

}  // namespace YAUDIOFILTER
