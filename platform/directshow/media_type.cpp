#include "platform/directshow/media_type.h"

#include <cstring>

namespace DirectShow {
namespace {

void FreeContents(AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  if (type.pUnk) type.pUnk->Release();
  type = {};
}

BYTE* CopyBlock(const void* block, size_t size) {
  void* const copy = CoTaskMemAlloc(size);
  return static_cast<BYTE*>(copy ? std::memcpy(copy, block, size) : nullptr);
}

template <typename Format>
Format* FormatOf(const AM_MEDIA_TYPE& type, REFGUID kind) {
  if (type.formattype != kind || type.cbFormat < sizeof(Format)) return nullptr;
  return reinterpret_cast<Format*>(type.pbFormat);
}

}  // namespace

HRESULT CopyType(const AM_MEDIA_TYPE& from, AM_MEDIA_TYPE* to) {
  const bool hasBlock = from.pbFormat && from.cbFormat != 0;
  *to = from;
  to->pbFormat = hasBlock ? CopyBlock(from.pbFormat, from.cbFormat) : nullptr;
  if (!hasBlock) to->cbFormat = 0;
  if (hasBlock && !to->pbFormat) {
    *to = {};
    return E_OUTOFMEMORY;
  }
  if (to->pUnk) to->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* NewType(const AM_MEDIA_TYPE& from) {
  OwnedType type(static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE))));
  return type && SUCCEEDED(CopyType(from, type.get())) ? type.release() : nullptr;
}

void DeleteType(AM_MEDIA_TYPE* type) {
  if (type) FreeContents(*type);
  CoTaskMemFree(type);
}

MediaType::MediaType(REFGUID major, REFGUID sub, REFGUID formatType) : MediaType() {
  majortype = major;
  subtype = sub;
  formattype = formatType;
}

MediaType MediaType::Video(REFGUID sub, const BITMAPINFOHEADER& header, REFERENCE_TIME frameTime) {
  VIDEOINFOHEADER info = {};
  info.AvgTimePerFrame = frameTime;
  info.bmiHeader = header;
  MediaType type(MEDIATYPE_Video, sub, FORMAT_VideoInfo);
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = header.biSizeImage;
  type.SetFormat(&info, sizeof(info));
  return type;
}

MediaType MediaType::Audio(const WAVEFORMATEX& format) {
  MediaType type(MEDIATYPE_Audio, SubtypeOf(format.wFormatTag), FORMAT_WaveFormatEx);
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = format.nBlockAlign;
  type.SetFormat(&format, sizeof(format));
  return type;
}

HRESULT MediaType::Set(const AM_MEDIA_TYPE& other) {
  return &other == this ? S_OK : CopyType(other, Put());
}

HRESULT MediaType::SetFormat(const void* block, size_t size) {
  BYTE* const copy = CopyBlock(block, size);
  if (!copy) return E_OUTOFMEMORY;
  CoTaskMemFree(pbFormat);
  pbFormat = copy;
  cbFormat = static_cast<ULONG>(size);
  return S_OK;
}

void MediaType::Clear() { FreeContents(*this); }

GUID SubtypeOf(DWORD code) {
  GUID subtype = MEDIASUBTYPE_PCM;
  subtype.Data1 = code;
  return subtype;
}

VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type) {
  return FormatOf<VIDEOINFOHEADER>(type, FORMAT_VideoInfo);
}

WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type) {
  return FormatOf<WAVEFORMATEX>(type, FORMAT_WaveFormatEx);
}

bool IsComplete(const AM_MEDIA_TYPE& type) {
  return type.majortype != GUID_NULL && type.formattype != GUID_NULL;
}

bool Matches(const AM_MEDIA_TYPE& type, const AM_MEDIA_TYPE& pattern) {
  const auto fits = [](REFGUID id, REFGUID wanted) { return wanted == GUID_NULL || id == wanted; };
  if (!fits(type.majortype, pattern.majortype) || !fits(type.subtype, pattern.subtype) ||
      !fits(type.formattype, pattern.formattype)) {
    return false;
  }
  if (!pattern.pbFormat) return true;
  return type.pbFormat && type.cbFormat == pattern.cbFormat &&
         std::memcmp(type.pbFormat, pattern.pbFormat, type.cbFormat) == 0;
}

}  // namespace DirectShow
