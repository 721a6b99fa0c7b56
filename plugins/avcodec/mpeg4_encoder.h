#pragma once

#include "plugins/skeleton/codec.h"

namespace CodecKit {

// Simple Profile, with the object layer's header before every key frame.
std::unique_ptr<Encoder> MakeMpeg4Encoder(const EncoderSettings& settings);

}  // namespace CodecKit
