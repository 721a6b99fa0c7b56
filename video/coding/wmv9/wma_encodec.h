#pragma once

#include <windows.h>

#include <cstdint>

#include "video/coding/wmv9/codec_object.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {

// The audio encoder behind the WMAEnc functions, which describe its operations.
class TWMAEncodec {
 public:
  virtual ~TWMAEncodec() = default;

  // A failure leaves the encoder closed.
  HRESULT Open(const WmaEncoderConfig& config);

  int Encode(const uint8_t* pcm, uint32_t length, uint8_t* output, uint32_t* outputLength,
             int64_t* time, int64_t* duration);

  HRESULT GetOutputType(DMO_MEDIA_TYPE* type) const { return codec_.outputType.CopyTo(type); }

 private:
  HRESULT CreateObject();
  HRESULT SetAudioParams();
  HRESULT ChooseOutputType();
  HRESULT SetAudioTypes();

  WmaEncoderConfig config_;
  CodecObject codec_;
};

}  // namespace WMV9Codec
