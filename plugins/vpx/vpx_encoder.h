/*
 * Declares the factories that open VP8 and VP9 encoders with given settings.
 */
#pragma once

#include "plugins/skeleton/codec.h"

namespace CodecKit {

std::unique_ptr<Encoder> MakeVp8Encoder(const EncoderSettings& settings);
std::unique_ptr<Encoder> MakeVp9Encoder(const EncoderSettings& settings);

}  // namespace CodecKit
