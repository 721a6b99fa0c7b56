/*
 * Reads milliseconds from a replaceable source.
 */
#include "frame/base/clock.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>

namespace YBASELIB {
namespace {

std::atomic<uint32_t (*)()> g_replacement = nullptr;

}  // namespace

uint32_t NowMs() {
  // Loaded once, so a concurrent ReplaceClock(nullptr) cannot come between the test and the call.
  const auto clock = g_replacement.load();
  return clock ? clock() : timeGetTime();
}

void ReplaceClock(uint32_t (*clock)()) { g_replacement = clock; }

}  // namespace YBASELIB
