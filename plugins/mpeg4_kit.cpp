// Mpeg4Kit.dll: encodes and decodes MPEG-4 part 2.

#include "plugins/avcodec/avcodec_decoder.h"
#include "plugins/avcodec/mpeg4_encoder.h"
#include "plugins/skeleton/entries.h"

namespace CodecKit {

constexpr Codec kMpeg4 = {kVideoCodecXvid, L"MPEG-4", MakeMpeg4Encoder, MakeMpeg4Decoder};

std::span<const VideoCodecTable> PluginTables() { return TablesOf<kMpeg4>(); }

}  // namespace CodecKit
