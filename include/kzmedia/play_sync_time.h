#pragma once

#include <windows.h>

#include <cstdint>

// A play clock: which time of the sender is being played now. The audio playout sets it and the
// remote video follows it, each from its own thread. It is not reference counted: whoever supplies
// one keeps it alive while it is connected. The setters return 0.
struct IPlaySyncTime {
  virtual int WINAPI SetPlayTime(uint32_t milliseconds) = 0;
  // The position last set, advanced by the local time since then multiplied by the rate.
  virtual uint32_t WINAPI GetPlayTime() = 0;
  virtual int WINAPI SetRate(double rate) = 0;
  virtual double WINAPI GetRate() = 0;
  // The local time (timeGetTime) of the last SetPlayTime; 0 when there was none.
  virtual uint32_t WINAPI GetUpdateTime() = 0;
  virtual int WINAPI ResetClock() = 0;

 protected:
  ~IPlaySyncTime() = default;
};
