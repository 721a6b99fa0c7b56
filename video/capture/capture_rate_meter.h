#pragma once

#include <cstdint>
#include <optional>

#include "frame/base/lock.h"

namespace YVideo {

// Counts frames over periods of 15 s of NowMs. Thread-safe: the cameras of a process share one.
class CaptureRateMeter {
 public:
  static constexpr uint32_t kPeriodMs = 15000;

  // Counts a frame. At the end of a period, returns the frames per second in it and starts the
  // next.
  std::optional<int> Count();

 private:
  YBASELIB::YLock lock_;
  bool started_ = false;
  uint32_t startMs_ = 0;
  uint32_t frames_ = 0;
};

}  // namespace YVideo
