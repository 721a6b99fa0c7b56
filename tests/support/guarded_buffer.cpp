/*
 * Reserves a range of pages and commits all but the first and last, which stay inaccessible. The
 * data is then pushed against one of those two.
 */
#include "tests/support/guarded_buffer.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace {

constexpr size_t kPage = 4096;

// Rounds up: 1 gives 4096, 4096 stays, and 0 stays 0.
size_t WholePages(size_t size) { return (size + kPage - 1) / kPage * kPage; }

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Guard guard) : size_(static_cast<uint32_t>(size)) {
  const size_t usable = WholePages(size);
  region_ =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, usable + 2 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  if (!region_) throw std::bad_alloc();
  // For size 0 nothing is committed, as VirtualAlloc refuses an empty range.
  if (usable > 0 && !VirtualAlloc(region_ + kPage, usable, MEM_COMMIT, PAGE_READWRITE)) {
    throw std::bad_alloc();
  }
  // With 100 bytes and kAfter, the data starts 3996 bytes into the committed page, so end() is the
  // first byte of the page behind it.
  data_ = region_ + kPage + (guard == Guard::kAfter ? usable - size : 0);
}

GuardedBuffer::GuardedBuffer(std::span<const uint8_t> contents, Guard guard)
    : GuardedBuffer(contents.size(), guard) {
  std::copy(contents.begin(), contents.end(), data_);
}

GuardedBuffer::~GuardedBuffer() { VirtualFree(region_, 0, MEM_RELEASE); }

void WriteToNoAccessPage() {
  // Static, so that no destructor is pending on the stack when the write faults.
  static const GuardedBuffer nowhere(1);
  *static_cast<volatile uint8_t*>(nowhere.end()) = 1;
}

void GuardedBuffer::MakeReadOnly() {
  DWORD previous = 0;
  if (size_ > 0) VirtualProtect(region_ + kPage, WholePages(size_), PAGE_READONLY, &previous);
}
