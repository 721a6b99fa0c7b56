#include "platform/directshow/output_pin.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/directshow/graph.h"

namespace DirectShow {
namespace {

bool Adopt(IMemAllocator* allocator, ALLOCATOR_PROPERTIES needs, IMemInputPin* peer) {
  ALLOCATOR_PROPERTIES actual = {};
  return SUCCEEDED(allocator->SetProperties(&needs, &actual)) &&
         actual.cbBuffer >= needs.cbBuffer && SUCCEEDED(peer->NotifyAllocator(allocator, FALSE));
}

}  // namespace

OutputPin::OutputPin(Filter& filter, std::wstring name)
    : Pin(filter, PINDIR_OUTPUT, std::move(name)) {}

HRESULT OutputPin::Connect(IPin* peer, const AM_MEDIA_TYPE* type) try {
  if (!peer) return E_POINTER;
  YBASELIB::YAutoLock guard(Owner().StateLock());
  if (const HRESULT result = CheckConnectable(peer); FAILED(result)) return result;
  if (type && IsComplete(*type)) return ConnectWith(peer, *type);

  for (IPin* proposer : {static_cast<IPin*>(this), peer}) {
    for (const MediaType& candidate : PreferredTypes(proposer)) {
      if (type && !Matches(candidate, *type)) continue;
      if (SUCCEEDED(ConnectWith(peer, candidate))) return S_OK;
    }
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT OutputPin::ConnectWith(IPin* peer, const AM_MEDIA_TYPE& type) {
  HRESULT result = Attach(peer, type);
  if (SUCCEEDED(result)) result = peer->ReceiveConnection(this, &type);
  if (SUCCEEDED(result)) {
    result = OnConnect();
    if (FAILED(result)) peer->Disconnect();
  }
  if (FAILED(result)) Detach();
  return result;
}

HRESULT OutputPin::OnConnect() {
  transport_ = ComPtr<IPin>(Peer()).As<IMemInputPin>();
  if (!transport_) return VFW_E_NO_TRANSPORT;
  allocator_ = ChooseAllocator(transport_.Get());
  return allocator_ ? S_OK : VFW_E_NO_ALLOCATOR;
}

void OutputPin::OnDisconnect() {
  allocator_.Reset();
  transport_.Reset();
}

ALLOCATOR_PROPERTIES OutputPin::BufferNeeds() {
  const auto size = static_cast<LONG>(Type().lSampleSize);
  return {.cBuffers = 1, .cbBuffer = std::max<LONG>(size, 1), .cbAlign = 1, .cbPrefix = 0};
}

ComPtr<IMemAllocator> OutputPin::ChooseAllocator(IMemInputPin* peer) {
  ALLOCATOR_PROPERTIES needs = BufferNeeds();
  if (ALLOCATOR_PROPERTIES wishes = {}; SUCCEEDED(peer->GetAllocatorRequirements(&wishes))) {
    needs.cBuffers = std::max(needs.cBuffers, wishes.cBuffers);
    needs.cbBuffer = std::max(needs.cbBuffer, wishes.cbBuffer);
    needs.cbAlign = std::max(needs.cbAlign, wishes.cbAlign);
    needs.cbPrefix = std::max(needs.cbPrefix, wishes.cbPrefix);
  }
  ComPtr<IMemAllocator> allocator;
  peer->GetAllocator(allocator.Put());
  if (allocator && Adopt(allocator.Get(), needs, peer)) return allocator;
  allocator.Create(CLSID_MemoryAllocator);
  return allocator && Adopt(allocator.Get(), needs, peer) ? allocator : nullptr;
}

HRESULT OutputPin::Activate() { return allocator_ ? allocator_->Commit() : S_OK; }

void OutputPin::Deactivate() {
  if (allocator_) allocator_->Decommit();
}

ComPtr<IMediaSample> OutputPin::GetSample() {
  ComPtr<IMediaSample> sample;
  if (allocator_) allocator_->GetBuffer(sample.Put(), nullptr, nullptr, 0);
  return sample;
}

HRESULT OutputPin::Deliver(IMediaSample* sample) {
  return transport_ ? transport_->Receive(sample) : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT OutputPin::EndOfStream() { return E_UNEXPECTED; }

HRESULT OutputPin::BeginFlush() { return E_UNEXPECTED; }

HRESULT OutputPin::EndFlush() { return E_UNEXPECTED; }

HRESULT OutputPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return E_UNEXPECTED; }

}  // namespace DirectShow
