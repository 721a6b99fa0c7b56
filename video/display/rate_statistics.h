#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "frame/base/clock.h"

namespace YVideo {

// The frame rate and bit rate of a stream. One thread at a time counts; any may read the results.
class RateStatistics {
 public:
  static constexpr uint32_t kPeriodMs = 2000;

  // Begins a new period. The results of the last one stay.
  void Restart() {
    start_ = YBASELIB::NowMs();
    frames_ = bytes_ = 0;
  }

  void Clear() {
    Restart();
    frameRate_ = bitRate_ = 0;
  }

  // True when this frame has ended a period, so that there are new results.
  bool CountFrame(uint32_t bytes) {
    ++frames_;
    bytes_ += bytes;
    const uint32_t elapsedMs = YBASELIB::NowMs() - start_;
    if (elapsedMs < kPeriodMs) return false;
    frameRate_ = PerSecond(frames_, elapsedMs);
    bitRate_ = PerSecond(bytes_ * 8, elapsedMs);
    Restart();
    return true;
  }

  uint32_t FrameRate() const { return frameRate_; }
  uint32_t BitRate() const { return bitRate_; }

 private:
  static uint32_t PerSecond(uint64_t amount, uint32_t elapsedMs) {
    return static_cast<uint32_t>(std::min<uint64_t>(amount * 1000 / elapsedMs, UINT32_MAX));
  }

  uint32_t start_ = YBASELIB::NowMs();
  uint64_t frames_ = 0;
  uint64_t bytes_ = 0;
  std::atomic<uint32_t> frameRate_ = 0;
  std::atomic<uint32_t> bitRate_ = 0;
};

}  // namespace YVideo
