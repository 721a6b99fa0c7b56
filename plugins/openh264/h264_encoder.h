#pragma once

#include "plugins/skeleton/codec.h"

namespace CodecKit {

// Constrained Baseline as Annex B, with the parameter sets before every key frame. The sides are at
// least 16 pixels.
std::unique_ptr<Encoder> MakeH264Encoder(const EncoderSettings& settings);

}  // namespace CodecKit
