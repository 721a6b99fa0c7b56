#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "frame/base/flex_buffer.h"
#include "video/coding/wmv9/codec_object.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {

// The video decoder behind the WMVDec functions, which describe its operations.
class TWMVDecodec {
 public:
  virtual ~TWMVDecodec() = default;

  // Fails when a decoder object exists already.
  HRESULT Open(const WmvDecoderConfig& config);

  int Decode(std::span<const uint8_t> bytes, uint8_t* output, uint32_t* outputLength);

 private:
  bool NeedsPrivateData() const { return config_.subtype != kSubtypeWmv1; }

  HRESULT Build();
  HRESULT SetVideoTypes();
  // Opens the decoder anew unless it is open with this very data. False when it cannot be opened.
  bool UsePrivateData(std::span<const uint8_t> data);

  WmvDecoderConfig config_;
  YBASELIB::YFlexBuffer privateData_;
  CodecObject codec_;
};

}  // namespace WMV9Codec
