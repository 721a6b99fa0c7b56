#pragma once

#include <atomic>
#include <string>

#include "platform/directshow/pin.h"

namespace DirectShow {

// A pin into which the upstream filter pushes samples. A subclass that overrides the flush, segment
// or end-of-stream operations calls these too.
class InputPin : public WithInterfaces<Pin, IMemInputPin> {
 public:
  HRESULT STDMETHODCALLTYPE Connect(IPin* peer, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* peer, const AM_MEDIA_TYPE* type) override;
  // S_OK when the end is to be acted on; see CheckStreaming.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                       double rate) override;

  // The one that upstream chose; before that, a system allocator.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count,
                                            LONG* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override;

  // S_OK while data are welcome, S_FALSE during a flush, VFW_E_WRONG_STATE when stopped.
  HRESULT CheckStreaming() const;
  // Where in the file the samples' time 0 lies.
  REFERENCE_TIME SegmentStart() const { return segmentStart_; }
  IMemAllocator* Allocator() const { return allocator_.Get(); }
  bool IsReadOnly() const { return readOnly_; }

 protected:
  InputPin(Filter& filter, std::wstring name);

  void* FindInterface(REFIID iid) override;
  void OnDisconnect() override;
  void Deactivate() override;

  // Takes a sample on the streaming thread, after CheckStreaming and with Type() up to date.
  virtual HRESULT OnSample(IMediaSample* sample) = 0;

 private:
  HRESULT FollowTypeChange(IMediaSample* sample);

  ComPtr<IMemAllocator> allocator_;
  bool readOnly_ = false;
  std::atomic<bool> flushing_ = false;
  std::atomic<REFERENCE_TIME> segmentStart_ = 0;
};

}  // namespace DirectShow
