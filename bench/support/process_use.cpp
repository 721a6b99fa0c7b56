#include "bench/support/process_use.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include "platform/owned.h"

double ResidentMegabytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.WorkingSetSize) / (1 << 20);
}

int ThreadCount() {
  const OwnedHandle snapshot(NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)));
  THREADENTRY32 thread = {};
  thread.dwSize = sizeof(thread);
  int count = 0;
  for (BOOL more = Thread32First(snapshot.get(), &thread); more;
       more = Thread32Next(snapshot.get(), &thread)) {
    if (thread.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  return count;
}

// Wine's GetProcessHandleCount always gives 0, so each value that a handle can have is tried.
int HandleCount() {
  constexpr ULONG kStep = 4;
  constexpr ULONG kHighest = 0x10000;
  int count = 0;
  for (ULONG value = kStep; value <= kHighest; value += kStep) {
    DWORD flags = 0;
    if (GetHandleInformation(ULongToHandle(value), &flags)) ++count;
  }
  return count;
}
