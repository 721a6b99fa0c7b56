// The media types that the video codec objects are given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "frame/base/flex_buffer.h"
#include "platform/com_ptr.h"
#include "video/coding/wmv9/dmo_media_type.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {

// "WMV1", "WMV2" or "WMV3".
bool IsVideoSubtype(REFGUID subtype);
// "MSS1" or "MSS2".
bool IsScreenSubtype(REFGUID subtype);

// The uncompressed pictures that an encoder takes. A size or frame rate that is not positive, or a
// side above 16384, gives E_INVALIDARG.
HRESULT MakeVideoInputType(const WmvEncoderConfig& config, DmoMediaType* type);

// What an encoder makes of `inputType`, completed with the private data that it reports for that.
HRESULT MakeVideoOutputType(const ComPtr<IMediaObject>& encoder, const WmvEncoderConfig& config,
                            const DmoMediaType& inputType, DmoMediaType* type,
                            YBASELIB::YFlexBuffer* privateData);

HRESULT MakeDecoderInputType(const WmvDecoderConfig& config, std::span<const uint8_t> privateData,
                             DmoMediaType* type);

// The first output type of the decoder that has the colour format.
HRESULT FindDecoderOutputType(IMediaObject& decoder, ColorCode colorCode, DmoMediaType* type);

inline std::span<const uint8_t> DataOf(YBASELIB::YFlexBuffer& buffer) {
  return {buffer.GetPtr(), buffer.GetDataLen()};
}

}  // namespace WMV9Codec
