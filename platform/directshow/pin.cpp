#include "platform/directshow/pin.h"

#include <cstring>
#include <utility>

#include "platform/directshow/enumerator.h"

namespace DirectShow {

using YBASELIB::YAutoLock;

Pin::Pin(Filter& filter, PIN_DIRECTION direction, std::wstring name)
    : filter_(filter), direction_(direction), name_(std::move(name)) {
  filter.AddPin(this);
}

HRESULT Pin::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = FindInterface(iid);
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void* Pin::FindInterface(REFIID iid) {
  return iid == IID_IUnknown || iid == IID_IPin ? static_cast<IPin*>(this) : nullptr;
}

HRESULT Pin::CheckConnectable(IPin* peer) const {
  if (peer_) return VFW_E_ALREADY_CONNECTED;
  if (filter_.State() != State_Stopped) return VFW_E_NOT_STOPPED;
  PIN_DIRECTION direction = direction_;
  peer->QueryDirection(&direction);
  return direction == direction_ ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT Pin::Attach(IPin* peer, const AM_MEDIA_TYPE& type) {
  if (CheckMediaType(type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  peer_ = ComPtr<IPin>(peer);
  return SetMediaType(type);
}

void Pin::Detach() {
  OnDisconnect();
  peer_.Reset();
  YAutoLock guard(&typeLock_);
  type_.Clear();
}

HRESULT Pin::Disconnect() {
  YAutoLock guard(filter_.StateLock());
  if (filter_.State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (!peer_) return S_FALSE;
  Detach();
  return S_OK;
}

HRESULT Pin::ConnectedTo(IPin** peer) {
  if (!peer) return E_POINTER;
  *peer = ComPtr(peer_).Detach();
  return *peer ? S_OK : VFW_E_NOT_CONNECTED;
}

MediaType Pin::Type() const {
  YAutoLock guard(&typeLock_);
  return type_;
}

HRESULT Pin::SetMediaType(const AM_MEDIA_TYPE& type) {
  YAutoLock guard(&typeLock_);
  return type_.Set(type);
}

HRESULT Pin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  YAutoLock guard(&typeLock_);
  const HRESULT result = CopyType(type_, type);
  return peer_ ? result : VFW_E_NOT_CONNECTED;
}

HRESULT Pin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = ComPtr<IBaseFilter>(&filter_).Detach();
  info->dir = direction_;
  lstrcpynW(info->achName, name_.c_str(), MAX_PIN_NAME);
  return S_OK;
}

HRESULT Pin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT Pin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  const size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
  *id = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, name_.c_str(), bytes);
  return S_OK;
}

HRESULT Pin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return CheckMediaType(*type) == S_OK ? S_OK : S_FALSE;
}

HRESULT Pin::GetMediaType(int /*position*/, MediaType* /*type*/) { return VFW_S_NO_MORE_ITEMS; }

HRESULT Pin::EnumMediaTypes(IEnumMediaTypes** types) {
  const auto typeAt = [self = ComPtr<Pin>(this)](ULONG index) {
    MediaType type;
    return OwnedType(self->GetMediaType(index, &type) == S_OK ? NewType(type) : nullptr);
  };
  return Enumerate<AM_MEDIA_TYPE>(typeAt, types);
}

// Tells the graph that every input may feed every output.
HRESULT Pin::QueryInternalConnections(IPin** /*pins*/, ULONG* /*count*/) { return E_NOTIMPL; }

}  // namespace DirectShow
