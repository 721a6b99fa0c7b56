#include "video/coding/wmv9/handling_media_buffer.h"

#include <nserror.h>

#include <cstring>

namespace WMV9Codec {

void THandlingMediaBuffer::Attach(uint8_t* memory, uint32_t length, uint32_t maxLength) {
  memory_ = memory;
  length_ = length;
  maxLength_ = maxLength;
}

HRESULT THandlingMediaBuffer::SetLength(DWORD length) {
  if (length > maxLength_) return E_INVALIDARG;
  length_ = length;
  return S_OK;
}

HRESULT THandlingMediaBuffer::GetLength(DWORD* length) {
  return GetBufferAndLength(nullptr, length);
}

HRESULT THandlingMediaBuffer::GetMaxLength(DWORD* maxLength) {
  if (!maxLength) return E_POINTER;
  *maxLength = maxLength_;
  return S_OK;
}

HRESULT THandlingMediaBuffer::GetBuffer(BYTE** memory) {
  return GetBufferAndLength(memory, nullptr);
}

HRESULT THandlingMediaBuffer::GetBufferAndLength(BYTE** memory, DWORD* length) {
  if (!memory && !length) return E_POINTER;
  if (memory) *memory = memory_;
  if (length) *length = length_;
  return S_OK;
}

HRESULT THandlingMediaBuffer::GetSampleProperties(DWORD, BYTE*) { return E_NOTIMPL; }

HRESULT THandlingMediaBuffer::SetSampleProperties(DWORD, BYTE*) { return E_NOTIMPL; }

HRESULT THandlingMediaBuffer::SetProperty(GUID id, void* value, DWORD size) {
  if (id != kOutputCleanPoint) return NS_E_UNSUPPORTED_PROPERTY;
  if (!value) return E_POINTER;
  if (size != sizeof(cleanPoint_)) return E_INVALIDARG;
  std::memcpy(&cleanPoint_, value, sizeof(cleanPoint_));
  return S_OK;
}

HRESULT THandlingMediaBuffer::GetProperty(GUID id, void* value, DWORD* size) {
  if (id != kOutputCleanPoint) return NS_E_UNSUPPORTED_PROPERTY;
  if (!size) return E_POINTER;
  if (value) {
    if (*size < sizeof(cleanPoint_)) return E_INVALIDARG;
    std::memcpy(value, &cleanPoint_, sizeof(cleanPoint_));
  }
  *size = sizeof(cleanPoint_);
  return S_OK;
}

void* THandlingMediaBuffer::FindInterface(REFIID iid) {
  return FindAmong<IMediaBuffer, INSSBuffer3>(iid);
}

}  // namespace WMV9Codec
