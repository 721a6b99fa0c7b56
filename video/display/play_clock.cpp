#include "video/display/play_clock.h"

#include <cmath>

#include "frame/base/clock.h"

namespace YVideo {

using YBASELIB::NowMs;
using YBASELIB::YAutoLock;

int CAVPlaySyncTime::SetPlayTime(uint32_t milliseconds) {
  YAutoLock guard(&lock_);
  SetPlayTimeAt(milliseconds, NowMs());
  return 0;
}

void CAVPlaySyncTime::SetPlayTimeAt(uint32_t milliseconds, uint32_t localMs) {
  YAutoLock guard(&lock_);
  playTime_ = milliseconds;
  updateTime_ = localMs;
}

uint32_t CAVPlaySyncTime::GetPlayTime() {
  // The local time is read under the lock, so it cannot be older than updateTime_.
  YAutoLock guard(&lock_);
  return PositionAt(NowMs());
}

uint32_t CAVPlaySyncTime::PositionAt(uint32_t localMs) const {
  const uint32_t elapsed = localMs - updateTime_;
  const double position = playTime_ + elapsed * rate_;
  // Going through 64 bits makes the position wrap as the sender's clock does.
  const bool fits = std::abs(position) < 0x1p63;
  return fits ? static_cast<uint32_t>(static_cast<int64_t>(position)) : 0;
}

int CAVPlaySyncTime::SetRate(double rate) {
  YAutoLock guard(&lock_);
  if (rate != rate_) {
    // One reading of the local time, so that none passes between the old rate and the new.
    const uint32_t now = NowMs();
    SetPlayTimeAt(PositionAt(now), now);
    rate_ = rate;
  }
  return 0;
}

double CAVPlaySyncTime::GetRate() {
  YAutoLock guard(&lock_);
  return rate_;
}

uint32_t CAVPlaySyncTime::GetUpdateTime() {
  YAutoLock guard(&lock_);
  return updateTime_;
}

int CAVPlaySyncTime::ResetClock() {
  YAutoLock guard(&lock_);
  rate_ = 1.0;
  playTime_ = 0;
  updateTime_ = 0;
  return 0;
}

}  // namespace YVideo
