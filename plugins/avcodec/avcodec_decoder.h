#pragma once

#include "plugins/skeleton/codec.h"

namespace CodecKit {

// Both conceal the damage in a frame where they can.
std::unique_ptr<Decoder> MakeH264Decoder(int maxWidth, int maxHeight);
std::unique_ptr<Decoder> MakeMpeg4Decoder(int maxWidth, int maxHeight);

}  // namespace CodecKit
