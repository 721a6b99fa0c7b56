#pragma once

#include <windows.h>

#include "platform/owned.h"

namespace YBASELIB {

class YSemaphore {
 public:
  YSemaphore(LONG initialCount, LONG maximumCount)
      : handle_(CreateSemaphoreW(nullptr, initialCount, maximumCount, nullptr)) {}
  virtual ~YSemaphore() = default;

  // False when the time ran out.
  bool Wait(DWORD timeoutMs) { return WaitForSingleObject(Handle(), timeoutMs) == WAIT_OBJECT_0; }
  void Release(LONG count) { ReleaseSemaphore(Handle(), count, nullptr); }
  HANDLE Handle() const { return handle_.get(); }

 private:
  OwnedHandle handle_;
};

}  // namespace YBASELIB
