#include "video/display/play_clock.h"

#include <cmath>

#include "frame/base/clock.h"

namespace YVideo {

using YBASELIB::NowMs;
using YBASELIB::YAutoLock;

int CAVPlaySyncTime::SetPlayTime(uint32_t milliseconds) {
  YAutoLock guard(&lock_);
  playTime_ = milliseconds;
  updateTime_ = NowMs();
  return 0;
}

uint32_t CAVPlaySyncTime::GetPlayTime() {
  // The local time is read under the lock, so it cannot be older than updateTime_.
  YAutoLock guard(&lock_);
  const uint32_t elapsed = NowMs() - updateTime_;
  const double position = playTime_ + elapsed * rate_;
  // Going through 64 bits makes the position wrap as the sender's clock does.
  const bool fits = std::abs(position) < 0x1p63;
  return fits ? static_cast<uint32_t>(static_cast<int64_t>(position)) : 0;
}

int CAVPlaySyncTime::SetRate(double rate) {
  YAutoLock guard(&lock_);
  if (rate != rate_) {
    SetPlayTime(GetPlayTime());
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
