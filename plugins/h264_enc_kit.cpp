// H264EncKit.dll: encodes H.264.

#include "plugins/openh264/h264_encoder.h"
#include "plugins/skeleton/entries.h"

namespace CodecKit {

// makeDecoder stays null, so MakeTable leaves the three decoder entries of this codec's table
// null.
constexpr Codec kH264 = {.id = kVideoCodecH264, .name = L"H.264", .makeEncoder = MakeH264Encoder};

std::span<const VideoCodecTable> PluginTables() { return TablesOf<kH264>(); }

}  // namespace CodecKit
