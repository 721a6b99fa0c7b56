#include "grabber/sample_grabber.h"

#include <new>

namespace ZaMedia {
namespace {

using YBASELIB::YAutoLock;

bool IsPlainPcm(const WAVEFORMATEX* format) {
  return format && format->wFormatTag == WAVE_FORMAT_PCM && format->cbSize == 0;
}

// The accepted subtype plays no part: the format type decides what is asked of the offer.
bool IsAccepted(const AM_MEDIA_TYPE& offered, const AM_MEDIA_TYPE& accepted) {
  if (accepted.majortype == GUID_NULL) return true;
  if (offered.majortype != accepted.majortype) return false;
  if (accepted.formattype == GUID_NULL) return true;
  if (offered.formattype != accepted.formattype) return false;
  if (accepted.formattype == FORMAT_VideoInfo) return offered.subtype == MEDIASUBTYPE_RGB24;
  if (accepted.formattype == FORMAT_WaveFormatEx) {
    return IsPlainPcm(DirectShow::WaveFormatOf(offered));
  }
  return true;
}

}  // namespace

IUnknown* CSampleGrabber::CreateInstance(IUnknown* outer, HRESULT* result) try {
  IUnknown* const filter = (new CSampleGrabber(outer))->NonDelegatingUnknown();
  if (result) *result = S_OK;
  return filter;
} catch (const std::bad_alloc&) {
  if (result) *result = E_OUTOFMEMORY;
  return nullptr;
}

CSampleGrabber::CSampleGrabber(IUnknown* outer) : WithInterfaces(CLSID_GrabberSample, outer) {}

void* CSampleGrabber::FindInterface(REFIID iid) {
  if (iid == IID_IGrabberSample) return static_cast<IGrabberSample*>(this);
  return InPlaceFilter::FindInterface(iid);
}

HRESULT CSampleGrabber::SetAcceptedMediaType(const AM_MEDIA_TYPE* type) {
  YAutoLock guard(&lock_);
  return accepted_.Set(type ? *type : AM_MEDIA_TYPE());
}

GUID CSampleGrabber::AcceptedMajorType() {
  YAutoLock guard(&lock_);
  return accepted_.majortype;
}

HRESULT CSampleGrabber::GetConnectedMediaType(AM_MEDIA_TYPE* type) {
  return input_.ConnectionMediaType(type);
}

HRESULT CSampleGrabber::SetCallback(ISampleGrabberCB* callback, long which) {
  YAutoLock guard(&lock_);
  callback_ = callback;
  which_ = which;
  return S_OK;
}

HRESULT CSampleGrabber::SetDeliveryBuffer(ALLOCATOR_PROPERTIES properties, BYTE* buffer) {
  YAutoLock guard(StateLock());
  if (input_.IsConnected() || output_.IsConnected()) return E_INVALIDARG;
  return input_.SetDeliveryBuffer(properties, buffer);
}

HRESULT CSampleGrabber::CheckInputType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  YAutoLock guard(&lock_);
  return IsAccepted(*type, accepted_) ? S_OK : VFW_E_INVALID_MEDIA_TYPE;
}

HRESULT CSampleGrabber::Transform(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  YAutoLock guard(&lock_);
  if (!callback_) return S_OK;

  // A sample without a time follows on from the one before it.
  REFERENCE_TIME start = 0;
  REFERENCE_TIME end = 0;
  if (FAILED(sample->GetTime(&start, &end))) start = end = lastEnd_;
  lastEnd_ = end;
  const double seconds = DirectShow::ToSeconds(input_.SegmentStart() + start);

  if (which_ != DirectShow::kCallBufferCB) return callback_->SampleCB(seconds, sample);
  BYTE* data = nullptr;
  if (const HRESULT result = sample->GetPointer(&data); FAILED(result)) return result;
  return callback_->BufferCB(seconds, data, sample->GetActualDataLength());
}

}  // namespace ZaMedia
