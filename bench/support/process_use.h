// What this process holds at the moment.
#pragma once

#include <windows.h>

// With what Wine's native libraries, the decoders among them, have allocated.
double ResidentMegabytes();

struct ThreadCounts {
  int inModule = 0;  // Those whose start address lies in the given module.
  int others = 0;
};

ThreadCounts CountThreads(HMODULE module);
int HandleCount();
