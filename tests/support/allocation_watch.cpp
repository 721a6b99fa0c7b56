#include "tests/support/allocation_watch.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<DWORD> g_watchedThread = 0;
size_t g_refuseFrom = SIZE_MAX;
size_t g_refusals = 0;
size_t g_count = 0;

bool Allow(size_t size) {
  if (g_watchedThread != GetCurrentThreadId()) return true;
  ++g_count;
  if (size < g_refuseFrom || g_refusals == 0) return true;
  --g_refusals;
  return false;
}

}  // namespace

// The linker's --wrap option sends the program's calls here.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) { return Allow(size) ? __real_malloc(size) : nullptr; }

void* __wrap_calloc(size_t count, size_t size) {
  return Allow(count * size) ? __real_calloc(count, size) : nullptr;
}

void* __wrap_realloc(void* block, size_t size) {
  return Allow(size) ? __real_realloc(block, size) : nullptr;
}
}

AllocationWatch::AllocationWatch(size_t refuseFrom, size_t refusals) {
  g_refusals = refusals;
  g_refuseFrom = refuseFrom;
  g_count = 0;
  g_watchedThread = GetCurrentThreadId();
}

AllocationWatch::~AllocationWatch() { g_watchedThread = 0; }

size_t AllocationWatch::Count() const { return g_count; }
