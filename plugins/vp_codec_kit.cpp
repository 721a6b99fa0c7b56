// VPCodecKit.dll: encodes and decodes VP8 and VP9.

#include "plugins/skeleton/entries.h"
#include "plugins/vpx/vpx_decoder.h"
#include "plugins/vpx/vpx_encoder.h"

namespace CodecKit {

constexpr Codec kVp8 = {kVideoCodecVp8, L"VP8", MakeVp8Encoder, MakeVp8Decoder};
constexpr Codec kVp9 = {kVideoCodecVp9, L"VP9", MakeVp9Encoder, MakeVp9Decoder};

std::span<const VideoCodecTable> PluginTables() { return TablesOf<kVp8, kVp9>(); }

}  // namespace CodecKit
