#pragma once

#include "frame/base/lock.h"
#include "platform/com_ptr.h"
#include "platform/directshow/interfaces.h"

namespace DirectShow {

// Gives a transform's output pin, or a renderer, IMediaSeeking and IMediaPosition that are answered
// by whatever lies upstream of `input`. A member of `owner`, which aggregates the system's helper.
class SeekingPassThrough {
 public:
  enum Role { kForTransform, kForRenderer };

  SeekingPassThrough(IUnknown* owner, IPin* input, Role role)
      : owner_(owner), input_(input), role_(role) {}

  // For the owner's FindInterface: one of the two without a new reference, or null.
  void* FindInterface(REFIID iid);

 private:
  ComPtr<IUnknown> CreateHelper() const;

  IUnknown* const owner_;
  IPin* const input_;
  const Role role_;
  YBASELIB::YLock lock_;
  ComPtr<IUnknown> helper_;
};

}  // namespace DirectShow
