/*
 * Bounds how long a test can wait. One loop polls a condition while it dispatches the thread's
 * messages; a timer callback ends the whole process when a covered step overruns.
 */
#include "tests/support/waiting.h"

#include <cstdio>
#include <utility>

bool WaitUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    if (GetTickCount() - start >= limitMs) return false;
    // Wakes on new input, or after 2 ms for a condition that changes without a message.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

void EndOnHang(const std::string& step, DWORD limitMs, HangSite site) {
  std::printf("%s: %s did not return in %lu s\n",
              site == HangSite::kWinesParser ? "hang in Wine's parser" : "hang", step.c_str(),
              static_cast<unsigned long>(limitMs / 1000));
  // TerminateProcess discards buffered output, so the line must be flushed first.
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  ExitProcess(3);  // Not reached; it tells the compiler so.
}

StepLimit::StepLimit(std::string step, DWORD limitMs, HangSite site)
    : step_(std::move(step)), limitMs_(limitMs), site_(site) {
  CreateTimerQueueTimer(&timer_, nullptr, Expired, this, limitMs_, 0, WT_EXECUTEONLYONCE);
}

// Waits for a report under way, which ends the process anyway.
StepLimit::~StepLimit() { DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE); }

VOID CALLBACK StepLimit::Expired(PVOID self, BOOLEAN) {
  const auto& limit = *static_cast<const StepLimit*>(self);
  EndOnHang(limit.step_, limit.limitMs_, limit.site_);
}
