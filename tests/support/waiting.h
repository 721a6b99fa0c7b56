#pragma once

#include <windows.h>

#include <functional>

// Long enough for an emulated processor on a busy machine; only a failing test waits this long.
constexpr DWORD kPatienceMs = 60000;

// Dispatches the calling thread's messages until `done` holds. False when the time ran out.
bool WaitUntil(const std::function<bool()>& done, DWORD limitMs = kPatienceMs);
