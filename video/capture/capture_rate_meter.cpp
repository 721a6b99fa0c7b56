#include "video/capture/capture_rate_meter.h"

#include "frame/base/clock.h"

namespace YVideo {

std::optional<int> CaptureRateMeter::Count() {
  YBASELIB::YAutoLock guard(&lock_);
  const uint32_t now = YBASELIB::NowMs();
  if (!started_) {
    started_ = true;
    startMs_ = now;
  }
  ++frames_;
  const uint32_t elapsed = now - startMs_;
  if (elapsed < kPeriodMs) return std::nullopt;
  const auto rate = static_cast<int>(uint64_t{frames_} * 1000 / elapsed);
  frames_ = 0;
  startMs_ = now;
  return rate;
}

}  // namespace YVideo
