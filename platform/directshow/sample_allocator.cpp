#include "platform/directshow/sample_allocator.h"

#include <bit>
#include <new>

namespace DirectShow {

using YBASELIB::YAutoLock;

HRESULT SampleAllocator::SetProperties(ALLOCATOR_PROPERTIES* request,
                                       ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  if (request->cbAlign <= 0 || !std::has_single_bit<ULONG>(request->cbAlign)) return VFW_E_BADALIGN;
  YAutoLock guard(&lock_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  if (free_.size() != all_.size()) return VFW_E_BUFFERS_OUTSTANDING;

  ALLOCATOR_PROPERTIES granted = {};
  if (const HRESULT result = Grant(*request, &granted); FAILED(result)) return result;
  ReallyFree();
  *actual = properties_ = granted;
  return S_OK;
}

HRESULT SampleAllocator::GetProperties(ALLOCATOR_PROPERTIES* properties) {
  if (!properties) return E_POINTER;
  YAutoLock guard(&lock_);
  *properties = properties_;
  return S_OK;
}

void SampleAllocator::AddSample(BYTE* data, LONG size) {
  all_.push_back(std::make_unique<MediaSample>(*this, data, size));
  free_.push_back(all_.back().get());
}

void SampleAllocator::ReallyFree() {
  free_.clear();
  all_.clear();
}

HRESULT SampleAllocator::Commit() {
  YAutoLock guard(&lock_);
  if (properties_.cBuffers <= 0 || properties_.cbBuffer <= 0) return VFW_E_SIZENOTSET;
  HRESULT result = S_OK;
  try {
    if (all_.empty()) result = Alloc(properties_);
  } catch (const std::bad_alloc&) {
    result = E_OUTOFMEMORY;
  }
  committed_ = SUCCEEDED(result);
  if (!committed_) ReallyFree();
  return result;
}

HRESULT SampleAllocator::Decommit() {
  YAutoLock guard(&lock_);
  committed_ = false;
  worthLooking_.Set();
  return S_OK;
}

HRESULT SampleAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* /*start*/,
                                   REFERENCE_TIME* /*stop*/, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  for (;; worthLooking_.Wait(INFINITE)) {
    YAutoLock guard(&lock_);
    if (!committed_) return VFW_E_NOT_COMMITTED;
    if (!free_.empty()) {
      free_.back()->BeginUse();
      *sample = free_.back();
      free_.pop_back();
      return S_OK;
    }
    if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
    worthLooking_.Reset();
  }
}

HRESULT SampleAllocator::ReleaseBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  YAutoLock guard(&lock_);
  free_.push_back(static_cast<MediaSample*>(sample));
  worthLooking_.Set();
  return S_OK;
}

}  // namespace DirectShow
