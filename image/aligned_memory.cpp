#include "image/aligned_memory.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace YImageFilter {
namespace {

constexpr size_t kDefaultAlignment = 256;

// What malloc returned is kept just before the aligned block.
void* OriginSlot(void* block) { return static_cast<uint8_t*>(block) - sizeof(void*); }

}  // namespace

void* ImgAlignedMalloc(size_t size, uint8_t alignment) {
  const size_t boundary = alignment == 0 ? kDefaultAlignment : alignment;
  if (!std::has_single_bit(boundary) || size > SIZE_MAX - boundary - sizeof(void*)) return nullptr;

  size_t space = size + boundary;
  void* origin = std::malloc(sizeof(void*) + space);
  if (!origin) return nullptr;
  void* block = static_cast<uint8_t*>(origin) + sizeof(void*);
  std::align(boundary, size, block, space);
  std::memcpy(OriginSlot(block), &origin, sizeof(origin));
  return block;
}

void* ImgAlignedCalloc(size_t count, size_t size, uint8_t alignment) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = ImgAlignedMalloc(count * size, alignment);
  if (block) std::memset(block, 0, count * size);
  return block;
}

void ImgAlignedFree(void* block) {
  if (!block) return;
  void* origin = nullptr;
  std::memcpy(&origin, OriginSlot(block), sizeof(origin));
  std::free(origin);
}

}  // namespace YImageFilter
