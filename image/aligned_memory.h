// The memory of every pixel buffer in the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/owned.h"

namespace YImageFilter {

// `alignment` is a power of two, or 0 for 256. Null when there is no memory.
void* ImgAlignedMalloc(size_t size, uint8_t alignment = 0);
void* ImgAlignedCalloc(size_t count, size_t size, uint8_t alignment = 0);
void ImgAlignedFree(void* block);

template <typename T>
using AlignedArray = std::unique_ptr<T[], Closer<ImgAlignedFree>>;

// Not cleared. Null when there is no memory; the count is 64 bits wide so that a product of frame
// dimensions is refused instead of wrapping.
template <typename T = uint8_t>
AlignedArray<T> AllocateAligned(uint64_t count) {
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  return AlignedArray<T>(static_cast<T*>(ImgAlignedMalloc(static_cast<size_t>(count) * sizeof(T))));
}

}  // namespace YImageFilter
