#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Long enough for an emulated processor on a busy machine; only a failing test waits this long.
constexpr DWORD kPatienceMs = 60000;

// Dispatches the calling thread's messages until `done` holds. False when the time ran out.
bool WaitUntil(const std::function<bool()>& done, DWORD limitMs = kPatienceMs);

// Where a step that did not return is known to hang. kWinesParser is only for a step whose hang
// stacks have shown in the system's file parser: a Stop just after the end of the stream, or the
// Connect of a damaged file that the parser may never finish. tools/test runs a program that ended
// on such a step once more.
enum class HangSite { kUnknown, kWinesParser };

// Prints "hang: STEP did not return in N s", or "hang in Wine's parser: ..." for kWinesParser,
// and ends the process with code 3.
[[noreturn]] void EndOnHang(const std::string& step, DWORD limitMs, HangSite site);

// Ends the process as EndOnHang does when the step that it covers has not returned within
// `limitMs`: a thread that hangs in the system's code cannot report itself, and the run would
// otherwise wait for it until its own limit.
class StepLimit {
 public:
  explicit StepLimit(std::string step, DWORD limitMs = kPatienceMs,
                     HangSite site = HangSite::kUnknown);
  StepLimit(const StepLimit&) = delete;
  StepLimit& operator=(const StepLimit&) = delete;
  ~StepLimit();

 private:
  static VOID CALLBACK Expired(PVOID self, BOOLEAN);

  const std::string step_;
  const DWORD limitMs_;
  const HangSite site_;
  HANDLE timer_ = nullptr;
};
