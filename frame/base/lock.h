#pragma once

#include <windows.h>

namespace YBASELIB {

// Re-entrant for the thread that holds it.
class YLock {
 public:
  YLock() { InitializeCriticalSection(&section_); }
  YLock(const YLock&) = delete;
  YLock& operator=(const YLock&) = delete;
  virtual ~YLock() { DeleteCriticalSection(&section_); }

  void Lock() { EnterCriticalSection(&section_); }
  void Unlock() { LeaveCriticalSection(&section_); }
  bool TryLock() { return TryEnterCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Holds a lock, which may be null, for a scope.
class YAutoLock {
 public:
  explicit YAutoLock(YLock* lock) : lock_(lock) {
    if (lock_) lock_->Lock();
  }
  YAutoLock(const YAutoLock&) = delete;
  YAutoLock& operator=(const YAutoLock&) = delete;
  virtual ~YAutoLock() {
    if (lock_) lock_->Unlock();
  }

 private:
  YLock* const lock_;
};

}  // namespace YBASELIB
