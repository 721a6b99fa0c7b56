// H264DecKit.dll: decodes H.264.

#include "plugins/avcodec/avcodec_decoder.h"
#include "plugins/skeleton/entries.h"

namespace CodecKit {

// makeEncoder stays null, so MakeTable leaves the four encoder entries of this codec's table null.
constexpr Codec kH264 = {.id = kVideoCodecH264, .name = L"H.264", .makeDecoder = MakeH264Decoder};

std::span<const VideoCodecTable> PluginTables() { return TablesOf<kH264>(); }

}  // namespace CodecKit
