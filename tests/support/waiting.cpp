#include "tests/support/waiting.h"

#include <cstdio>
#include <utility>

bool WaitUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

StepLimit::StepLimit(std::string step, DWORD limitMs) : step_(std::move(step)), limitMs_(limitMs) {
  CreateTimerQueueTimer(&timer_, nullptr, Expired, this, limitMs_, 0, WT_EXECUTEONLYONCE);
}

// Waits for a report under way, which ends the process anyway.
StepLimit::~StepLimit() { DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE); }

VOID CALLBACK StepLimit::Expired(PVOID self, BOOLEAN) {
  const auto& limit = *static_cast<const StepLimit*>(self);
  std::printf("hang: %s did not return in %lu s\n", limit.step_.c_str(),
              static_cast<unsigned long>(limit.limitMs_ / 1000));
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
}
