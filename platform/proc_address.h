#pragma once

#include <windows.h>

// Gives the result of GetProcAddress its real type.
template <typename Function>
Function ProcAs(FARPROC procedure) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(procedure));
}
