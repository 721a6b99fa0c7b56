#pragma once

#include <cstdint>

#include "frame/base/lock.h"
#include "kzmedia/play_sync_time.h"

namespace YVideo {

// Thread-safe. Until it has been set, its play time means nothing: look at GetUpdateTime first.
class CAVPlaySyncTime final : public IPlaySyncTime {
 public:
  int WINAPI SetPlayTime(uint32_t milliseconds) override;
  // The position that another clock had at local time `localMs`, which may have passed.
  void SetPlayTimeAt(uint32_t milliseconds, uint32_t localMs);
  uint32_t WINAPI GetPlayTime() override;
  // The position reached so far stays; the new rate counts from now.
  int WINAPI SetRate(double rate) override;
  double WINAPI GetRate() override;
  uint32_t WINAPI GetUpdateTime() override;
  int WINAPI ResetClock() override;

 private:
  // Under the lock.
  uint32_t PositionAt(uint32_t localMs) const;

  YBASELIB::YLock lock_;
  uint32_t playTime_ = 0;
  uint32_t updateTime_ = 0;
  double rate_ = 1.0;
};

}  // namespace YVideo
