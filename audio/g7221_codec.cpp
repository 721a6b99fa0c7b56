/*
 * Connects the G.722.1 core to the codec interfaces, converting between the byte counts of a frame
 * and the core's samples and 16-bit words. Init creates the core's state and keeps one frame size
 * from the table row. Encode and Decode test the output room against that size before they call
 * the core.
 */
#include "audio/g7221_codec.h"

#include "audio/sample_math.h"

namespace YAUDIOFILTER {
namespace {

constexpr uint32_t kWordBytes = sizeof(uint16_t);

}  // namespace

bool CG7221FixedEncoder::Init(const AudioCodecEntry* row) {
  state_.reset(G7221Enc_Create(row->sampleRate, row->bitrate));
  codedFrameBytes_ = row->codedFrameBytes;
  return state_ != nullptr;
}

bool CG7221FixedEncoder::Encode(AudioCodecFrame* frame) {
  // The core is told no output capacity, so the room has to be tested before the call.
  if (frame->unDstSize < codedFrameBytes_) return false;
  const int32_t words =
      G7221Enc_Encode(state_.get(), AsSamples(frame->pSrc), frame->unSrcLen / kSampleBytes,
                      reinterpret_cast<uint16_t*>(frame->pDst));
  // On failure unDstLen keeps its former value.
  if (words == 0) return false;
  frame->unDstLen = words * kWordBytes;
  return true;
}

bool CG7221FixedDecoder::Init(const AudioCodecEntry* row) {
  state_.reset(G7221Dec_Create(row->sampleRate, row->bitrate));
  pcmFrameBytes_ = row->pcmFrameBytes;
  return state_ != nullptr;
}

bool CG7221FixedDecoder::Decode(AudioCodecFrame* frame, bool /*badFrame*/) {
  if (!HasRoomToDecode(*frame, pcmFrameBytes_)) return false;
  const int32_t samples =
      G7221Dec_Decode(state_.get(), reinterpret_cast<const uint16_t*>(frame->pSrc),
                      frame->unSrcLen / kWordBytes, AsSamples(frame->pDst));
  if (samples == 0) return false;
  frame->unDstLen = samples * kSampleBytes;
  return true;
}

}  // namespace YAUDIOFILTER
