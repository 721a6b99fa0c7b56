#pragma once

#include <windows.h>

#include <cstdint>

#include "frame/base/flex_buffer.h"
#include "video/coding/wmv9/codec_object.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {

// The video encoder behind the WMVEnc functions, which describe its operations.
class TWMVEncodec {
 public:
  virtual ~TWMVEncodec() = default;

  // Fails when the encoder is open already; any other failure leaves it closed.
  HRESULT Open(const WmvEncoderConfig& config);

  int Encode(const uint8_t* input, uint32_t length, uint8_t* output, uint32_t* outputLength,
             uint32_t keyRequest, bool framing);

  HRESULT GetOutputType(DMO_MEDIA_TYPE* type) const { return codec_.outputType.CopyTo(type); }
  HRESULT GetPrivateData(uint8_t* data, uint32_t* size);

 private:
  HRESULT Build();
  HRESULT SetVideoTypes();

  WmvEncoderConfig config_;
  YBASELIB::YFlexBuffer privateData_;
  // Where the encoder object writes; declared first so that it outlives the object.
  YBASELIB::YFlexBuffer bitstream_;
  CodecObject codec_;
};

}  // namespace WMV9Codec
