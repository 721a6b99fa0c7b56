/*
 * Measures the current process's working set, its threads grouped by the module they started in,
 * and its open handles. For the threads, a system-wide snapshot gives the ids, each id gives a
 * start address, and the address gives a module's file name. A thread for which one of these steps
 * fails is still counted.
 */
#include "bench/support/process_use.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstring>

#include "platform/owned.h"
#include "platform/proc_address.h"

double ResidentMegabytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.WorkingSetSize) / (1 << 20);
}

namespace {

void* StartAddressOf(DWORD threadId) {
  using Query = NTSTATUS(NTAPI*)(HANDLE, THREADINFOCLASS, void*, ULONG, ULONG*);
  static const auto query =
      ProcAs<Query>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread"));
  const OwnedHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId));
  // Stays null when the thread cannot be opened, for instance because it has ended since the
  // snapshot.
  void* start = nullptr;
  if (thread && query) {
    query(thread.get(), ThreadQuerySetWin32StartAddress, &start, sizeof(start), nullptr);
  }
  return start;
}

std::string ModuleNameAt(const void* address) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = "";
  // The reference count is left unchanged, so no FreeLibrary is owed for the handle.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<const char*>(address), &module) ||
      !GetModuleFileNameA(module, path, MAX_PATH)) {
    return "";
  }
  const char* const name = std::strrchr(path, '\\');
  return name ? name + 1 : path;
}

}  // namespace

std::map<std::string, int> ThreadsByModule() {
  const OwnedHandle snapshot(NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)));
  THREADENTRY32 thread = {};
  // Thread32First fails unless the size is set beforehand.
  thread.dwSize = sizeof(thread);
  std::map<std::string, int> counts;
  for (BOOL more = Thread32First(snapshot.get(), &thread); more;
       more = Thread32Next(snapshot.get(), &thread)) {
    // A thread snapshot covers the whole system, whatever process id it was given.
    if (thread.th32OwnerProcessID != GetCurrentProcessId()) continue;
    ++counts[ModuleNameAt(StartAddressOf(thread.th32ThreadID))];
  }
  return counts;
}

// Wine's GetProcessHandleCount always gives 0, so each value that a handle can have is tried. The
// system's DirectShow leaves thousands behind in a long run, so the range is wide.
int HandleCount() {
  constexpr ULONG kStep = 4;
  constexpr ULONG kHighest = 0x100000;
  int count = 0;
  // Handle values are multiples of 4, so this makes 262,144 probes; a value that is not an open
  // handle makes GetHandleInformation fail.
  for (ULONG value = kStep; value <= kHighest; value += kStep) {
    DWORD flags = 0;
    if (GetHandleInformation(ULongToHandle(value), &flags)) ++count;
  }
  return count;
}
