// The settings of a video encoder object.
#pragma once

#include <windows.h>

#include <mediaobj.h>

#include "platform/com_ptr.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {

WmvEncoderConfig WithDefaults(WmvEncoderConfig config);

// Stops at the first setting that the encoder refuses, with the error that names it.
HRESULT SetVideoParams(const ComPtr<IMediaObject>& encoder, const WmvEncoderConfig& config);

}  // namespace WMV9Codec
