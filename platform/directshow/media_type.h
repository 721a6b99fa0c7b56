#pragma once

#include <cstddef>

#include "platform/directshow/interfaces.h"
#include "platform/owned.h"

namespace DirectShow {

// Writes a copy that the receiver frees; what `to` held is not freed.
HRESULT CopyType(const AM_MEDIA_TYPE& from, AM_MEDIA_TYPE* to);

// A copy on the COM heap, as enumerators and stream configurations hand them out. May be null.
AM_MEDIA_TYPE* NewType(const AM_MEDIA_TYPE& from);
void DeleteType(AM_MEDIA_TYPE* type);
using OwnedType = Owned<AM_MEDIA_TYPE*, DeleteType>;

// An AM_MEDIA_TYPE that owns its format block. A copy that runs out of memory is empty.
class MediaType : public AM_MEDIA_TYPE {
 public:
  MediaType() : AM_MEDIA_TYPE() {}
  MediaType(REFGUID major, REFGUID sub, REFGUID formatType = GUID_NULL);
  MediaType(const AM_MEDIA_TYPE& other) : MediaType() { Set(other); }
  MediaType(const MediaType& other) : MediaType() { Set(other); }
  ~MediaType() { Clear(); }
  MediaType& operator=(const MediaType& other) {
    Set(other);
    return *this;
  }

  // Complete types.
  static MediaType Video(REFGUID sub, const BITMAPINFOHEADER& header, REFERENCE_TIME frameTime);
  static MediaType Audio(const WAVEFORMATEX& format);

  HRESULT Set(const AM_MEDIA_TYPE& other);
  HRESULT SetFormat(const void* block, size_t size);
  void Clear();

  // For an out parameter; frees what was held.
  AM_MEDIA_TYPE* Put() {
    Clear();
    return this;
  }
};

// The subtype that stands for a FourCC or a wave format tag.
GUID SubtypeOf(DWORD code);

// The format block; null when it is of another kind, missing or too short.
VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type);
WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);

// Whether it names a major type and a format type, so that it can be used for a connection.
bool IsComplete(const AM_MEDIA_TYPE& type);

// Whether `type` has all that `pattern` names; GUID_NULL and a missing block name nothing.
bool Matches(const AM_MEDIA_TYPE& type, const AM_MEDIA_TYPE& pattern);

}  // namespace DirectShow
