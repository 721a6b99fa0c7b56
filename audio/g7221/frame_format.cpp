#include "audio/g7221/frame_format.h"

#include "audio/g7221/g7221.h"

namespace YAUDIOFILTER {

bool G7221_CheckParams(int32_t sampleRate, int32_t bitRate) {
  constexpr int kOneWordPerFrame = g7221::kWordBits * g7221::FrameFormat::kFramesPerSecond;
  return (sampleRate == 16000 || sampleRate == 32000) && bitRate >= 8000 && bitRate <= 48000 &&
         bitRate % kOneWordPerFrame == 0;
}

}  // namespace YAUDIOFILTER
