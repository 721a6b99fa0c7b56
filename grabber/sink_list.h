#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "frame/base/lock.h"

namespace ZaMedia {

// The host's sinks of one stream, in the order added. Another thread's Add or Remove waits for the
// round of calls that is under way; a sink may use either from within its own call.
template <typename Sink>
class SinkList {
 public:
  HRESULT Add(Sink* sink, uint32_t param) try {
    if (!sink) return E_POINTER;
    YBASELIB::YAutoLock guard(&lock_);
    if (Find(sink) == entries_.end()) entries_.push_back({sink, param});
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }

  HRESULT Remove(Sink* sink) {
    YBASELIB::YAutoLock guard(&lock_);
    const auto found = Find(sink);
    if (found == entries_.end()) return S_OK;
    const size_t index = found - entries_.begin();
    if (index < next_) --next_;
    if (index < roundEnd_) --roundEnd_;
    entries_.erase(found);
    return S_OK;
  }

  bool IsEmpty() {
    YBASELIB::YAutoLock guard(&lock_);
    return entries_.empty();
  }

  // One round of `call(sink, param)`. A sink that is added meanwhile joins the next round.
  template <typename Call>
  void ForEach(const Call& call) {
    YBASELIB::YAutoLock guard(&lock_);
    for (next_ = 0, roundEnd_ = entries_.size(); next_ < roundEnd_;) {
      const Entry entry = entries_[next_++];
      call(entry.sink, entry.param);
    }
  }

  YBASELIB::YLock* Lock() { return &lock_; }

 private:
  struct Entry {
    Sink* sink;
    uint32_t param;
  };

  auto Find(Sink* sink) { return std::ranges::find(entries_, sink, &Entry::sink); }

  YBASELIB::YLock lock_;
  std::vector<Entry> entries_;
  // The entries that the current round has yet to call.
  size_t next_ = 0;
  size_t roundEnd_ = 0;
};

}  // namespace ZaMedia
