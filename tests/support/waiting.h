#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Long enough for an emulated processor on a busy machine; only a failing test waits this long.
constexpr DWORD kPatienceMs = 60000;

// Dispatches the calling thread's messages until `done` holds. False when the time ran out.
bool WaitUntil(const std::function<bool()>& done, DWORD limitMs = kPatienceMs);

// Ends the process with code 3 when the step that it covers has not returned within `limitMs`, and
// names the step: a thread that hangs in the system's code cannot report itself, and the run would
// otherwise wait for it until its own limit.
class StepLimit {
 public:
  explicit StepLimit(std::string step, DWORD limitMs = kPatienceMs);
  StepLimit(const StepLimit&) = delete;
  StepLimit& operator=(const StepLimit&) = delete;
  ~StepLimit();

 private:
  static VOID CALLBACK Expired(PVOID self, BOOLEAN);

  const std::string step_;
  const DWORD limitMs_;
  HANDLE timer_ = nullptr;
};
