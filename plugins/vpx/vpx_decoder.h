/*
 * Declares the factories through which the plugin table makes its decoders.
 */
#pragma once

#include "plugins/skeleton/codec.h"

namespace CodecKit {

std::unique_ptr<Decoder> MakeVp8Decoder(int maxWidth, int maxHeight);
std::unique_ptr<Decoder> MakeVp9Decoder(int maxWidth, int maxHeight);

}  // namespace CodecKit
