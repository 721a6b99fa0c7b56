#include "audio/g7221/frame_format.h"

#include <algorithm>

#include "audio/g7221/g7221.h"
#include "audio/g7221/tables.h"

namespace YAUDIOFILTER {
namespace g7221 {
namespace {

// The longest power envelope that the codes allow, followed by the control value. The encoder
// cuts the end of a frame that runs long, which only the vectors may suffer.
int LongestHeaderBits(const FrameFormat& format) {
  int bits = kFirstPowerBits + format.controlBits;
  for (int region = 1; region < format.regions; ++region) {
    const uint8_t* const lengths = kPowerCodes[region - 1].lengths;
    bits += *std::max_element(lengths, lengths + kPowerSymbols);
  }
  return bits;
}

}  // namespace
}  // namespace g7221

bool G7221_CheckParams(int32_t sampleRate, int32_t bitRate) {
  constexpr int kOneWordPerFrame = g7221::kWordBits * g7221::FrameFormat::kFramesPerSecond;
  if ((sampleRate != 16000 && sampleRate != 32000) || bitRate < 8000 || bitRate > 48000 ||
      bitRate % kOneWordPerFrame != 0) {
    return false;
  }
  const g7221::FrameFormat format(sampleRate, bitRate);
  return format.bits >= g7221::LongestHeaderBits(format);
}

}  // namespace YAUDIOFILTER
