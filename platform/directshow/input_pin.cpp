#include "platform/directshow/input_pin.h"

#include <utility>

namespace DirectShow {

using YBASELIB::YAutoLock;

InputPin::InputPin(Filter& filter, std::wstring name)
    : WithInterfaces(filter, PINDIR_INPUT, std::move(name)) {}

void* InputPin::FindInterface(REFIID iid) {
  return iid == IID_IMemInputPin ? static_cast<IMemInputPin*>(this) : Pin::FindInterface(iid);
}

// The output pin leads a connection.
HRESULT InputPin::Connect(IPin* /*peer*/, const AM_MEDIA_TYPE* /*type*/) { return E_UNEXPECTED; }

HRESULT InputPin::ReceiveConnection(IPin* peer, const AM_MEDIA_TYPE* type) {
  if (!peer || !type) return E_POINTER;
  YAutoLock guard(Owner().StateLock());
  HRESULT result = CheckConnectable(peer);
  if (FAILED(result)) return result;
  result = Attach(peer, *type);
  if (SUCCEEDED(result)) result = OnConnect();
  if (FAILED(result)) Detach();
  return result;
}

void InputPin::OnDisconnect() { allocator_.Reset(); }

void InputPin::Deactivate() {
  flushing_ = false;
  // Wakes an upstream thread that waits for a buffer.
  if (allocator_) allocator_->Decommit();
}

HRESULT InputPin::CheckStreaming() const {
  if (Owner().State() == State_Stopped) return VFW_E_WRONG_STATE;
  return flushing_ ? S_FALSE : S_OK;
}

HRESULT InputPin::EndOfStream() { return CheckStreaming(); }

HRESULT InputPin::BeginFlush() {
  flushing_ = true;
  return S_OK;
}

HRESULT InputPin::EndFlush() {
  flushing_ = false;
  return S_OK;
}

HRESULT InputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME /*stop*/, double /*rate*/) {
  segmentStart_ = start;
  return S_OK;
}

HRESULT InputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  YAutoLock guard(Owner().StateLock());
  const HRESULT result = allocator_ ? S_OK : allocator_.Create(CLSID_MemoryAllocator);
  *allocator = ComPtr(allocator_).Detach();
  return result;
}

HRESULT InputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
  if (!allocator) return E_POINTER;
  YAutoLock guard(Owner().StateLock());
  allocator_ = ComPtr<IMemAllocator>(allocator);
  readOnly_ = readOnly;
  return S_OK;
}

HRESULT InputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* /*properties*/) {
  return E_NOTIMPL;
}

HRESULT InputPin::FollowTypeChange(IMediaSample* sample) {
  AM_MEDIA_TYPE* attached = nullptr;
  if (sample->GetMediaType(&attached) != S_OK || !attached) return S_OK;
  const OwnedType type(attached);
  return CheckMediaType(*type) == S_OK ? SetMediaType(*type) : VFW_E_INVALIDMEDIATYPE;
}

HRESULT InputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT result = CheckStreaming();
  if (result == S_OK) result = FollowTypeChange(sample);
  return result == S_OK ? OnSample(sample) : result;
}

HRESULT InputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (!samples || !processed) return E_POINTER;
  for (*processed = 0; *processed < count; ++*processed) {
    if (const HRESULT result = Receive(samples[*processed]); result != S_OK) return result;
  }
  return S_OK;
}

HRESULT InputPin::ReceiveCanBlock() { return S_OK; }

}  // namespace DirectShow
