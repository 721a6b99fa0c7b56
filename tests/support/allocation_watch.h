#pragma once

#include <cstddef>
#include <cstdint>

// Watches the calling thread's use of malloc, calloc, realloc and new while it lives, in all code
// that is linked into the program. One at a time.
class AllocationWatch {
 public:
  // The first `refusals` requests of `refuseFrom` bytes or more fail. Throwing std::bad_alloc
  // itself needs a few hundred bytes.
  explicit AllocationWatch(size_t refuseFrom = SIZE_MAX, size_t refusals = 1);
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
  ~AllocationWatch();

  size_t Count() const;
};
