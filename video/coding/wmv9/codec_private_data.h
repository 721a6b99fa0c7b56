// The interface through which Windows' video encoder objects hand out the data that a decoder needs
// before the first frame. The toolchain's headers lack it.
#pragma once

#include <windows.h>

#include <mediaobj.h>

inline constexpr IID IID_IWMCodecPrivateData = {
    0x73F0BE8E, 0x57F7, 0x4F01, {0xAA, 0x66, 0x9F, 0x57, 0x34, 0x0C, 0xFE, 0x0E}};

struct IWMCodecPrivateData : IUnknown {
  // The output type as far as it is known without the private data.
  virtual HRESULT STDMETHODCALLTYPE SetPartialOutputType(DMO_MEDIA_TYPE* type) = 0;
  // Null `data` only asks for the size.
  virtual HRESULT STDMETHODCALLTYPE GetPrivateData(BYTE* data, ULONG* size) = 0;
};
