/*
 * Wraps the opencore-amrwb decoder and the vo-amrwbenc encoder as codec objects that handle one
 * frame per call. Init creates the library state, and Encode and Decode refuse to run without it.
 * Both check pointers, lengths and room first, because the library calls get bare pointers and no
 * sizes. The frame size table serves both directions: it gives the room the encoder needs for its
 * mode, and the length a received frame must have for its header.
 */
#include "audio/amrwb_codec.h"

#include <opencore-amrwb/dec_if.h>
#include <vo-amrwbenc/enc_if.h>

#include <new>
#include <optional>

#include "audio/sample_math.h"

namespace YAUDIOFILTER {
namespace {

// By frame type, header included: the nine modes, comfort noise, four reserved types, a lost frame
// and no data.
constexpr uint32_t kReserved = 0;
constexpr uint32_t kFrameBytes[16] = {18, 24, 33,        37,        41,        47,        51, 59,
                                      61, 6,  kReserved, kReserved, kReserved, kReserved, 1,  1};

bool IsWholeFrame(const uint8_t* frame, uint32_t length) {
  if (length == 0) return false;
  // The frame type sits in bits 3 to 6 of the header: 0x44 gives 0x44 >> 3 & 0x0F = 8, so 61 bytes
  // must be there. The mask keeps the index inside the 16 rows.
  const uint32_t announced = kFrameBytes[frame[0] >> 3 & 0x0F];
  return announced != kReserved && announced <= length;
}

std::optional<int> ModeFor(uint32_t bitrate) {
  constexpr struct {
    uint32_t bitrate;
    int mode;
  } kModes[] = {{6600, 0}, {12650, 2}, {18250, 5}, {23850, 8}};
  for (const auto& row : kModes) {
    if (row.bitrate == bitrate) return row.mode;
  }
  return std::nullopt;
}

template <typename Instance>
std::unique_ptr<Instance> MakeInstance() {
  std::unique_ptr<Instance> instance(new (std::nothrow) Instance);
  // Two allocations can fail here: the wrapper's, which gives null, and the library's own state,
  // which HasState reports.
  return instance && instance->HasState() ? std::move(instance) : nullptr;
}

}  // namespace

CAmrWbEncInstance::CAmrWbEncInstance() : state_(E_IF_init(), E_IF_exit) {}

int CAmrWbEncInstance::Encode(int mode, const int16_t* speech, uint8_t* out, bool dtx) {
  return state_ ? E_IF_encode(state_.get(), mode, speech, out, dtx) : 0;
}

CAmrWbDecInstance::CAmrWbDecInstance() : state_(D_IF_init(), D_IF_exit) {}

void CAmrWbDecInstance::Decode(const uint8_t* bits, int16_t* synth, bool badFrame) {
  if (state_) D_IF_decode(state_.get(), bits, synth, badFrame);
}

bool CAMRWBEncoder::Init(const AudioCodecEntry* row) {
  const std::optional<int> mode = ModeFor(row->bitrate);
  if (!mode || row->sampleRate != kCodecSampleRate || row->bitsPerSample != 16 ||
      row->channels != 1) {
    return false;
  }
  mode_ = *mode;
  instance_ = MakeInstance<CAmrWbEncInstance>();
  return instance_ != nullptr;
}

bool CAMRWBEncoder::Encode(AudioCodecFrame* frame) {
  if (!instance_ || !frame->pSrc || !frame->pDst || frame->unSrcLen < kCodecPcmFrameBytes ||
      frame->unDstSize < kFrameBytes[mode_]) {
    return false;
  }
  frame->unDstLen = instance_->Encode(mode_, AsSamples(frame->pSrc), frame->pDst, /*dtx=*/false);
  frame->unSrcUsed = kCodecPcmFrameBytes;
  return true;
}

bool CAMRWBDecoder::Init(const AudioCodecEntry* /*row*/) {
  instance_ = MakeInstance<CAmrWbDecInstance>();
  return instance_ != nullptr;
}

bool CAMRWBDecoder::Decode(AudioCodecFrame* frame, bool badFrame) {
  if (!instance_ || !frame->pSrc || !frame->pDst || !HasRoomToDecode(*frame, kCodecPcmFrameBytes) ||
      !IsWholeFrame(frame->pSrc, frame->unSrcLen)) {
    return false;
  }
  // The decoder reads a second byte even of a frame that is only a header.
  const uint8_t padded[] = {frame->pSrc[0], 0};
  instance_->Decode(frame->unSrcLen == 1 ? padded : frame->pSrc, AsSamples(frame->pDst), badFrame);
  // The whole source counts as used, even when it is longer than the frame its header announces.
  frame->unSrcUsed = frame->unSrcLen;
  frame->unDstLen = kCodecPcmFrameBytes;
  return true;
}

}  // namespace YAUDIOFILTER
