#pragma once

#include <windows.h>

#include <mediaobj.h>
#include <wmsbuffer.h>

#include <cstdint>

#include "platform/com_object.h"

namespace WMV9Codec {

// The property of an input buffer that, when nonzero, asks the encoder for a key frame.
inline constexpr GUID kOutputCleanPoint = {
    0xF72A3C6F, 0x6EB4, 0x4EBC, {0xB1, 0x92, 0x09, 0xAD, 0x97, 0x59, 0xE8, 0x28}};

// Lends memory that it does not own to a codec object.
class THandlingMediaBuffer : public ComObject<IMediaBuffer, INSSBuffer3> {
 public:
  void Attach(uint8_t* memory, uint32_t length, uint32_t maxLength);

  uint32_t Length() const { return length_; }

  // Refuses more than the maximum.
  HRESULT STDMETHODCALLTYPE SetLength(DWORD length) override;
  HRESULT STDMETHODCALLTYPE GetLength(DWORD* length) override;
  HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* maxLength) override;
  HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** memory) override;
  // One of the two may be null.
  HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** memory, DWORD* length) override;

  HRESULT STDMETHODCALLTYPE GetSampleProperties(DWORD size, BYTE* properties) override;
  HRESULT STDMETHODCALLTYPE SetSampleProperties(DWORD size, BYTE* properties) override;

  // Only kOutputCleanPoint, of 4 bytes.
  HRESULT STDMETHODCALLTYPE SetProperty(GUID id, void* value, DWORD size) override;
  HRESULT STDMETHODCALLTYPE GetProperty(GUID id, void* value, DWORD* size) override;

 private:
  void* FindInterface(REFIID iid) override;

  uint8_t* memory_ = nullptr;
  uint32_t maxLength_ = 0;
  uint32_t length_ = 0;
  uint32_t cleanPoint_ = 0;
};

}  // namespace WMV9Codec
