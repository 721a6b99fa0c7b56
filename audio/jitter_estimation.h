#pragma once

#include <cstdint>

namespace YAUDIOFILTER {

// Adapts how much audio is buffered before playing starts. A packet's lead is how much earlier it
// came than its time stamp suggests, measured against the packet that started the playing.
class CJitterEstimation {
 public:
  virtual ~CJitterEstimation() = default;

  void Reset();
  uint32_t GetStartDelay() const { return startDelayMs_; }

  void Start(uint32_t timestampMs, uint32_t durationMs);
  // Does nothing before Start.
  void Update(uint32_t timestampMs, uint32_t durationMs);

  // After an underflow. The delay rises at once and falls slowly; the statistics begin anew.
  void AdjustStartDelay();

 private:
  static constexpr uint32_t kInitialDelayMs = 80;

  struct Statistics {
    bool started = false;
    uint32_t firstTimestamp = 0;
    uint32_t firstArrival = 0;
    uint32_t receivedMs = 0;
    uint32_t smallestLead = UINT32_MAX;
    uint32_t largestLead = 0;
  };

  uint32_t startDelayMs_ = kInitialDelayMs;
  Statistics statistics_;
};

}  // namespace YAUDIOFILTER
