#include "tests/support/native_shell.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "tests/support/files.h"
#include "tests/support/waiting.h"

// Wine starts a native program but cannot wait for it, so a script reports back through a file.
std::string RunInShell(const std::string& command) {
  constexpr DWORD kLimitMs = 5 * kPatienceMs;
  std::filesystem::remove("shell.done");
  std::ofstream("shell.sh", std::ios::binary)
      << "unset LD_LIBRARY_PATH\n"
      << "(" << command << ") >shell.log 2>&1 || echo \"failed with code $?\" >>shell.log\n"
      << "mv shell.log shell.done\n";

  wchar_t commandLine[] = L"sh shell.sh";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return "cannot start a shell: error " + std::to_string(GetLastError());
  }
  // For a program of the build machine Wine hands back no process handle, and in place of the
  // thread handle the number of one that it has closed already. By now that number may belong to
  // a handle of ours that is in use, an event that a running thread waits on, say, so neither is
  // closed here.
  if (!WaitUntil([] { return std::filesystem::exists("shell.done"); }, kLimitMs)) {
    return "the command did not end";
  }
  return LoadText("shell.done");
}

std::string RunFfmpeg(const std::string& arguments) {
  return RunInShell("ffmpeg -nostdin -y -v error " + arguments);
}
