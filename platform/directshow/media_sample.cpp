#include "platform/directshow/media_sample.h"

#include "platform/com_ptr.h"

namespace DirectShow {

void MediaSample::BeginUse() {
  use_ = Use();
  use_.length = size_;
  references_ = 1;
  allocator_.AddRef();
}

HRESULT MediaSample::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  const bool offered = iid == IID_IUnknown || iid == IID_IMediaSample;
  *object = offered ? ComPtr<IMediaSample>(this).Detach() : nullptr;
  return offered ? S_OK : E_NOINTERFACE;
}

ULONG MediaSample::Release() {
  if (const ULONG left = --references_) return left;
  // Giving up this reference may destroy the allocator, and the sample with it.
  const auto allocator = ComPtr<IMemAllocator>::Adopt(&allocator_);
  allocator->ReleaseBuffer(this);
  return 0;
}

HRESULT MediaSample::GetPointer(BYTE** data) {
  if (!data) return E_POINTER;
  *data = data_;
  return S_OK;
}

HRESULT MediaSample::SetActualDataLength(LONG length) {
  if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
  use_.length = length;
  return S_OK;
}

HRESULT MediaSample::Span::Get(LONGLONG* first, LONGLONG* second, HRESULT whenUnset) const {
  if (!first || !second) return E_POINTER;
  if (!start) return whenUnset;
  *first = *start;
  *second = stop.value_or(*start + 1);
  return stop ? S_OK : VFW_S_NO_STOP_TIME;
}

HRESULT MediaSample::Span::Set(const LONGLONG* first, const LONGLONG* second) {
  *this = {};
  if (first) start = *first;
  if (second) stop = *second;
  return S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  return use_.time.Get(start, stop, VFW_E_SAMPLE_TIME_NOT_SET);
}

HRESULT MediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  return use_.time.Set(start, stop);
}

HRESULT MediaSample::GetMediaTime(LONGLONG* start, LONGLONG* stop) {
  return use_.mediaTime.Get(start, stop, VFW_E_MEDIA_TIME_NOT_SET);
}

HRESULT MediaSample::SetMediaTime(LONGLONG* start, LONGLONG* stop) {
  return use_.mediaTime.Set(start, stop);
}

HRESULT MediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  *type = use_.type ? NewType(*use_.type) : nullptr;
  if (!use_.type) return S_FALSE;
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT MediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
  use_.type.reset(type ? NewType(*type) : nullptr);
  return type && !use_.type ? E_OUTOFMEMORY : S_OK;
}

}  // namespace DirectShow
