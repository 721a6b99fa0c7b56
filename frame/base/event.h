#pragma once

#include <windows.h>

#include "platform/owned.h"

namespace YBASELIB {

// An unnamed event, not signalled at first.
class YEvent {
 public:
  enum Kind { kManualReset, kAutoReset };

  explicit YEvent(Kind kind = kManualReset)
      : handle_(CreateEventW(nullptr, kind == kManualReset, FALSE, nullptr)) {}

  void Set() { SetEvent(Handle()); }
  void Reset() { ResetEvent(Handle()); }
  // False when the time ran out.
  bool Wait(DWORD timeoutMs) const {
    return WaitForSingleObject(Handle(), timeoutMs) == WAIT_OBJECT_0;
  }
  HANDLE Handle() const { return handle_.get(); }

 private:
  OwnedHandle handle_;
};

}  // namespace YBASELIB
