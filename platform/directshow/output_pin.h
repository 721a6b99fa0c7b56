#pragma once

#include <string>

#include "platform/directshow/pin.h"

namespace DirectShow {

// A pin that pushes samples downstream. It connects with the first type that both sides accept,
// trying its own preferred types before the peer's.
class OutputPin : public Pin {
 public:
  HRESULT STDMETHODCALLTYPE Connect(IPin* peer, const AM_MEDIA_TYPE* type) override;

  // For input pins only: E_UNEXPECTED. Use Peer() to send these downstream.
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* peer, const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                       double rate) override;

  // Waits for an empty sample. Null once the filter stops, and while not connected.
  ComPtr<IMediaSample> GetSample();
  // Anything but S_OK means that downstream wants no more for now.
  HRESULT Deliver(IMediaSample* sample);

  IMemAllocator* Allocator() const { return allocator_.Get(); }

 protected:
  OutputPin(Filter& filter, std::wstring name);

  // Agrees on the allocator.
  HRESULT OnConnect() override;
  void OnDisconnect() override;
  HRESULT Activate() override;
  void Deactivate() override;

  // The buffers that the pin needs; by default one of its type's sample size.
  virtual ALLOCATOR_PROPERTIES BufferNeeds();
  // The peer's allocator if it can meet the needs, else a system allocator.
  virtual ComPtr<IMemAllocator> ChooseAllocator(IMemInputPin* peer);

 private:
  HRESULT ConnectWith(IPin* peer, const AM_MEDIA_TYPE& type);

  ComPtr<IMemInputPin> transport_;
  ComPtr<IMemAllocator> allocator_;
};

}  // namespace DirectShow
