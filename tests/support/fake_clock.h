#pragma once

#include <atomic>
#include <cstdint>

#include "frame/base/clock.h"

// Stands in for the libraries' clock while it lives, and moves only when told to.
class FakeClock {
 public:
  explicit FakeClock(uint32_t startMs = 100000) {
    Set(startMs);
    YBASELIB::ReplaceClock([] { return now_.load(); });
  }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  ~FakeClock() { YBASELIB::ReplaceClock(nullptr); }

  uint32_t Now() const { return now_; }
  void Set(uint32_t milliseconds) { now_ = milliseconds; }
  void Advance(uint32_t milliseconds) { now_ += milliseconds; }

 private:
  static inline std::atomic<uint32_t> now_ = 0;
};
