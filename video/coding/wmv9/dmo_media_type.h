#pragma once

#include <windows.h>

#include <mediaobj.h>

#include <cstdint>
#include <span>

namespace WMV9Codec {

// A DMO_MEDIA_TYPE that owns its format block.
class DmoMediaType : public DMO_MEDIA_TYPE {
 public:
  DmoMediaType() : DMO_MEDIA_TYPE{} {}
  DmoMediaType(const DmoMediaType&) = delete;
  DmoMediaType& operator=(const DmoMediaType&) = delete;
  ~DmoMediaType() { Reset(); }

  void Reset();

  // For an out parameter; frees what was held.
  DMO_MEDIA_TYPE* Put() {
    Reset();
    return this;
  }

  // Makes the format block of `header` followed by `extra`. Fails with E_OUTOFMEMORY.
  template <typename Header>
  HRESULT SetFormat(REFGUID type, const Header& header, std::span<const uint8_t> extra = {}) {
    return SetFormatBytes(type, {reinterpret_cast<const uint8_t*>(&header), sizeof(header)}, extra);
  }

  // Null when the format is of another type or too short.
  template <typename Header>
  const Header* FormatAs(REFGUID type) const {
    if (formattype != type || !pbFormat || cbFormat < sizeof(Header)) return nullptr;
    return reinterpret_cast<const Header*>(pbFormat);
  }

  // The copy's format block is the caller's, to be freed with CoTaskMemFree. An empty type gives
  // E_FAIL.
  HRESULT CopyTo(DMO_MEDIA_TYPE* copy) const;

 private:
  HRESULT SetFormatBytes(REFGUID type, std::span<const uint8_t> header,
                         std::span<const uint8_t> extra);
};

}  // namespace WMV9Codec
