#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "frame/base/flex_buffer.h"
#include "frame/base/lock.h"

namespace YBASELIB {

// Hands out elements from chunks that it keeps until FreeAll. An element keeps its state from one
// use to the next, so buffers stop allocating once they have grown. Alloc and Free are thread-safe.
template <typename T>
class YElementAllocator {
 public:
  class Item : public T {
    friend YElementAllocator;
    Item* next_ = nullptr;
  };

  explicit YElementAllocator(uint32_t growCount) : growCount_(growCount) {}
  virtual ~YElementAllocator() = default;

  // Null when there is no memory.
  Item* Alloc() {
    YAutoLock guard(&lock_);
    if (!head_ && !Grow(growCount_)) return nullptr;
    Item* const item = head_;
    head_ = item->next_;
    return item;
  }

  void Free(Item* item) {
    if (!item) return;
    YAutoLock guard(&lock_);
    item->next_ = nullptr;
    (head_ ? tail_->next_ : head_) = item;
    tail_ = item;
  }

  // As Free, but an element that holds more than its share of `budgetBytes` first gives its memory
  // back: the elements take turns, so in time each would grow to the size of the largest use.
  void FreeWithinBudget(Item* item, uint32_t budgetBytes) {
    if (item && item->GetCapacity() > budgetBytes / GetTotal()) item->Free();
    Free(item);
  }

  BOOL Grow(uint32_t count) try {
    if (count == 0) return FALSE;
    YAutoLock guard(&lock_);
    Item* const chunk = chunks_.emplace_back(std::make_unique<Item[]>(count)).get();
    if (!head_) tail_ = chunk;
    for (Item* item = chunk; item != chunk + count; ++item) {
      item->next_ = head_;
      head_ = item;
    }
    total_ += count;
    return TRUE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }

  // For the owner's teardown: it also destroys the elements that are in use.
  void FreeAll() {
    chunks_.clear();
    head_ = tail_ = nullptr;
  }

  // The elements made so far.
  uint32_t GetTotal() {
    YAutoLock guard(&lock_);
    return total_;
  }

 private:
  std::vector<std::unique_ptr<Item[]>> chunks_;
  const uint32_t growCount_;
  uint32_t total_ = 0;
  YLock lock_;
  Item* head_ = nullptr;
  Item* tail_ = nullptr;  // Meaningful only while head_ is set.
};

using YFlexBufferItem = YElementAllocator<YFlexBuffer>::Item;

}  // namespace YBASELIB
