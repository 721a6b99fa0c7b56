#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "frame/base/event.h"
#include "frame/base/lock.h"
#include "frame/base/semaphore.h"

namespace YBASELIB {

// The end of the busy list from which ReleaseBusy takes.
constexpr uint8_t kPoolFront = 0;  // The oldest.
constexpr uint8_t kPoolBack = 1;

// A fixed set of buffers (YFlexBuffer or a subclass) that producers hand to one consumer:
// GetFree, fill, AddBusy; then GetBusy, use, AddFree. Moving a buffer allocates nothing. The pool
// owns every buffer, held or not, so its owner ends the threads before destroying it.
template <typename T>
class YPoolTemplate {
 public:
  // A buffer that cannot be allocated is left out.
  YPoolTemplate(int count, uint32_t size) : busy_(count), free_(count) {
    all_.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<T> buffer(new (std::nothrow) T(size));
      if (!buffer || buffer->GetCapacity() < size) continue;
      AddFree(all_.emplace_back(std::move(buffer)).get());
    }
  }
  ~YPoolTemplate() { SetStop(); }

  // Null when the time ran out or the pool is stopped.
  T* GetFree(DWORD timeoutMs) { return Take(free_, timeoutMs, kPoolFront); }
  T* GetBusy(DWORD timeoutMs) { return Take(busy_, timeoutMs, kPoolFront); }

  // Null is ignored.
  void AddFree(T* buffer) { free_.Append(buffer); }
  void AddBusy(T* buffer) { busy_.Append(buffer); }

  // Frees up to `count` busy buffers, or all of them for 0. A stopped pool frees none.
  void ReleaseBusy(uint32_t count, uint8_t end) {
    if (end != kPoolFront && end != kPoolBack) return;
    YAutoLock busyGuard(&busy_.lock);
    YAutoLock freeGuard(&free_.lock);
    while (T* buffer = Take(busy_, 0, end)) {
      AddFree(buffer);
      if (--count == 0) break;
    }
  }

  uint32_t GetBusyCount() {
    YAutoLock guard(&busy_.lock);
    return static_cast<uint32_t>(busy_.buffers.size());
  }
  // A buffer that a producer fills or a consumer uses is in neither list.
  uint32_t GetFreeCount() {
    YAutoLock guard(&free_.lock);
    return static_cast<uint32_t>(free_.buffers.size());
  }

  // Wakes every waiter. Nothing can be taken until ResetStop.
  void SetStop() {
    stopped_ = true;
    stop_.Set();
  }
  void ResetStop() {
    stop_.Reset();
    stopped_ = false;
  }
  bool IsStopped() const { return stopped_; }
  // True when the pool is stopped, false when the time ran out.
  bool WaitStop(DWORD timeoutMs) const { return stop_.Wait(timeoutMs); }

 protected:
  // The semaphore counts the buffers that no taker has claimed yet.
  struct Queue {
    explicit Queue(int capacity) : available(0, std::max(capacity, 1)) {
      buffers.reserve(std::max(capacity, 0));
    }

    void Append(T* buffer) {
      if (!buffer) return;
      {
        YAutoLock guard(&lock);
        buffers.push_back(buffer);
      }
      available.Release(1);
    }

    YLock lock;
    std::vector<T*> buffers;
    YSemaphore available;
  };

  // For a subclass that keeps the busy list in an order of its own.
  Queue& Busy() { return busy_; }

 private:
  T* Take(Queue& queue, DWORD timeoutMs, uint8_t end) {
    // The stop event comes first, so that it wins when both are signalled.
    const HANDLE handles[] = {stop_.Handle(), queue.available.Handle()};
    if (WaitForMultipleObjects(2, handles, FALSE, timeoutMs) != WAIT_OBJECT_0 + 1) return nullptr;
    YAutoLock guard(&queue.lock);
    const auto position = end == kPoolFront ? queue.buffers.begin() : queue.buffers.end() - 1;
    T* const buffer = *position;
    queue.buffers.erase(position);
    return buffer;
  }

  YEvent stop_;
  std::atomic<bool> stopped_ = false;
  Queue busy_;
  Queue free_;
  std::vector<std::unique_ptr<T>> all_;
};

}  // namespace YBASELIB
