#include "video/coding/wmv9/dmo_media_type.h"

#include <objbase.h>

#include <algorithm>

namespace WMV9Codec {

void DmoMediaType::Reset() {
  CoTaskMemFree(pbFormat);
  if (pUnk) pUnk->Release();
  static_cast<DMO_MEDIA_TYPE&>(*this) = {};
}

HRESULT DmoMediaType::SetFormatBytes(REFGUID type, std::span<const uint8_t> header,
                                     std::span<const uint8_t> extra) {
  const size_t size = header.size() + extra.size();
  auto* const block = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (!block) return E_OUTOFMEMORY;
  std::ranges::copy(header, block);
  std::ranges::copy(extra, block + header.size());

  CoTaskMemFree(pbFormat);
  formattype = type;
  pbFormat = block;
  cbFormat = static_cast<ULONG>(size);
  return S_OK;
}

HRESULT DmoMediaType::CopyTo(DMO_MEDIA_TYPE* copy) const {
  if (!copy) return E_POINTER;
  if (!pbFormat) return E_FAIL;
  auto* const block = static_cast<BYTE*>(CoTaskMemAlloc(cbFormat));
  if (!block) return E_OUTOFMEMORY;
  std::copy_n(pbFormat, cbFormat, block);

  *copy = *this;
  copy->pUnk = nullptr;
  copy->pbFormat = block;
  return S_OK;
}

}  // namespace WMV9Codec
