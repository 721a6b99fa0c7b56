/*
 * Starts a program with both output streams sent to a file, waits for it under a time limit, and
 * returns its exit code and text.
 */
#include "tests/support/child_program.h"

#include <filesystem>

#include "platform/owned.h"
#include "platform/wide_text.h"
#include "tests/support/files.h"

ChildOutcome RunProgram(const std::wstring& program, const std::wstring& arguments, HangSite site,
                        const std::wstring& folder) {
  SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
  // The handle must be inheritable for the child to write to it. Sharing lets LoadText open the
  // file while this handle is still open, and CREATE_ALWAYS clears the output of an earlier run.
  const OwnedHandle log(CreateFileW(L"output", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, CREATE_ALWAYS, 0, nullptr));
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = log.get();
  // A placeholder first word, since the path is passed separately and needs no quoting.
  std::wstring commandLine = L"program " + arguments;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
    return {};
  }
  const OwnedHandle process(started.hProcess), thread(started.hThread);
  constexpr DWORD kRunLimitMs = 3 * kPatienceMs;
  if (WaitForSingleObject(process.get(), kRunLimitMs) != WAIT_OBJECT_0) {
    // Ended first, so the child does not outlive the test.
    TerminateProcess(process.get(), 1);
    const std::wstring name = std::filesystem::path(program).filename().wstring();
    EndOnHang("running " + ToUtf8(name + L" " + arguments), kRunLimitMs, site);
  }
  ChildOutcome outcome;
  GetExitCodeProcess(process.get(), &outcome.code);
  outcome.output = LoadText("output");
  return outcome;
}
