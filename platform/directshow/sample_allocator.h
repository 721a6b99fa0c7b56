#pragma once

#include <memory>
#include <vector>

#include "frame/base/event.h"
#include "frame/base/lock.h"
#include "platform/com_object.h"
#include "platform/directshow/media_sample.h"

namespace DirectShow {

// An allocator whose subclass supplies the memory. Where any memory will do, use the system's
// (CLSID_MemoryAllocator). Thread-safe.
class SampleAllocator : public ComObject<IMemAllocator> {
 public:
  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* request,
                                          ALLOCATOR_PROPERTIES* actual) override;
  HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Commit() override;
  HRESULT STDMETHODCALLTYPE Decommit() override;
  HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                      REFERENCE_TIME* stop, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override;

 protected:
  // These two are called under the allocator's lock, while no sample is in use.

  // What the allocator gives for a well-formed request. A failure changes nothing.
  virtual HRESULT Grant(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES* granted) = 0;
  // Makes the samples with AddSample, at the first Commit after the properties were set.
  virtual HRESULT Alloc(const ALLOCATOR_PROPERTIES& properties) = 0;

  void AddSample(BYTE* data, LONG size);

 private:
  void* FindInterface(REFIID iid) override { return FindAmong<IMemAllocator>(iid); }
  void ReallyFree();

  YBASELIB::YLock lock_;
  ALLOCATOR_PROPERTIES properties_ = {};
  bool committed_ = false;
  std::vector<std::unique_ptr<MediaSample>> all_;
  std::vector<MediaSample*> free_;
  YBASELIB::YEvent worthLooking_;  // A sample came back, or the allocator was decommitted.
};

}  // namespace DirectShow
