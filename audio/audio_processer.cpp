/*
 * Turns captured PCM into packets of a header and several coded frames. Process takes whole input
 * frames, runs them through the optional resampler and pitch stage, and encodes as many codec
 * frames as are ready; what is left over waits in a stage's buffer for the next call. Choosing a
 * codec sets the output format, and a change of format rebuilds the stages that depend on it. The
 * public entry points share one lock and call each other while holding it, so it must admit its
 * owning thread again.
 */
#include "audio/audio_processer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "audio/sample_math.h"
#include "frame/base/clock.h"
#include "platform/wide_text.h"

namespace YAUDIOFILTER {
namespace {

using YBASELIB::YAutoLock;

constexpr uint32_t kHeaderBytes = AudioPacketHeader::kSize;

// More would not fit the header's duration byte.
constexpr uint32_t kMaxPacketFrames = UINT8_MAX / kCodecFrameMs;

// Returns whether the format changed.
bool Adopt(WAVEFORMATEX& stored, const WAVEFORMATEX& format) {
  // The comparison covers the whole structure, so a difference in any field, cbSize included,
  // counts as a change.
  if (std::memcmp(&stored, &format, sizeof(format)) == 0) return false;
  stored = format;
  return true;
}

}  // namespace

CAudioProcesser::~CAudioProcesser() { Close(); }

bool CAudioProcesser::Init(const WAVEFORMATEX* input) {
  YAutoLock guard(&lock_);
  timestamp_ = 0;
  // The output format is compared with itself, so only the input side can count as changed here,
  // and the silence and pitch stages are left alone.
  return SetFormat(input, &output_);
}

void CAudioProcesser::Close() {
  YAutoLock guard(&lock_);
  // With the encoder gone, SetCode builds a new one even for the id still stored in codec_.
  encoder_.reset();
  EnableVAD(0);
  EnableCalEnergy(0);
  EnableChangePitch(0);
  resampler_.reset();
  resampled_ = {};
  // So that the next codec builds the stages again.
  output_ = {};
}

bool CAudioProcesser::SetCode(uint32_t codecId) {
  const auto id = static_cast<uint8_t>(codecId);
  PrintWide(L"SetCode,CodecID = %d.\n", id);
  YAutoLock guard(&lock_);
  // Choosing the current codec again keeps the encoder and the state it has built up.
  if (encoder_ && id == codec_.id) return true;

  WAVEFORMATEX format;
  if (!YAudio_Codec_GetWaveFormat(id, &format, nullptr)) {
    PrintWide(L"AudioCodec_GetFormat failed,codecid = %d.\n", id);
    return false;
  }
  OwnedEncoder encoder(
      AudioEnc_Create(id, format.nSamplesPerSec, format.wBitsPerSample, format.nChannels));
  if (!encoder) {
    PrintWide(L"AudioEnc_Create failed,codecid = %d.\n", id);
    return false;
  }
  // The old encoder is replaced only now, so a failure above leaves the chain on its previous
  // codec.
  encoder_ = std::move(encoder);
  // The row exists, as AudioEnc_Create has just found it. It must be stored before SetFormat,
  // which rebuilds stages that read the frame size from codec_.
  codec_ = *AudioCodec_GetEntry(id);
  // Should the resampler be missing after this, Process refuses its input.
  SetFormat(&input_, &format);
  return true;
}

bool CAudioProcesser::SetFormat(const WAVEFORMATEX* input, const WAVEFORMATEX* output) {
  if (!input || !output) return false;
  YAutoLock guard(&lock_);
  const bool inputChanged = Adopt(input_, *input);
  const bool outputChanged = Adopt(output_, *output);
  // Switching a stage off clears its flag, so the flag is saved first and then applied again. The
  // pitch stage needs the off step, because switching it on keeps an existing shifter with the old
  // format.
  if (outputChanged) {
    const uint32_t vadFlag = vadFlag_;
    EnableVAD(0);
    EnableVAD(vadFlag);
    const uint32_t pitchFlag = pitchFlag_;
    EnableChangePitch(0);
    EnableChangePitch(pitchFlag);
  }
  return !(inputChanged || outputChanged) || RebuildResampler();
}

bool CAudioProcesser::NeedsResampler() const {
  // A rate of 0 means that this side has no format yet, so there is nothing to convert between.
  return input_.nSamplesPerSec != 0 && output_.nSamplesPerSec != 0 &&
         input_.nSamplesPerSec != output_.nSamplesPerSec;
}

bool CAudioProcesser::RebuildResampler() {
  resampler_.reset();
  resampled_ = {};
  if (!NeedsResampler()) return true;
  if (!YRESAMPLE::ResampleStream::Serves(input_.nSamplesPerSec, output_.nSamplesPerSec)) {
    PrintWide(L"Resampling from %u Hz to %u Hz is not supported.\n", input_.nSamplesPerSec,
              output_.nSamplesPerSec);
    return false;
  }
  // The buffer is sized by one second of output. If either step fails the resampler is dropped
  // too, and its absence makes Process refuse input.
  if (resampler_.emplace().Init(input_.nSamplesPerSec, output_.nSamplesPerSec) &&
      resampled_.Allocate(output_.nAvgBytesPerSec)) {
    return true;
  }
  resampler_.reset();
  PrintWide(L"Alloc resample buffer failed.\n");
  return false;
}

bool CAudioProcesser::SetParam(uint32_t id, const void* value, uint32_t size) {
  uint32_t word;
  if (!value || size != sizeof(word)) return false;
  // Copying the bytes lets the caller's value lie at any alignment.
  std::memcpy(&word, value, sizeof(word));
  switch (id) {
    case AUDIOPARAM_ENABLE_VAD:
      EnableVAD(word);
      return true;
    case AUDIOPARAM_CODEC_ID:
      return SetCode(word);
    case AUDIOPARAM_ENABLE_CALENERGY:
      EnableCalEnergy(word);
      return true;
    default:
      return false;
  }
}

bool CAudioProcesser::GetParam(uint32_t id, void* value, uint32_t size) {
  // Only the address of a member is chosen before the lock is taken; its value is read under the
  // lock.
  const uint32_t* const word = id == AUDIOPARAM_ENABLE_VAD         ? &vadFlag_
                               : id == AUDIOPARAM_CODEC_ID         ? &codec_.id
                               : id == AUDIOPARAM_ENABLE_CALENERGY ? &energyFlag_
                                                                   : nullptr;
  if (!word || !value || size != sizeof(*word)) return false;
  YAutoLock guard(&lock_);
  std::memcpy(value, word, size);
  return true;
}

uint32_t CAudioProcesser::GetInputFrameSize() {
  YAutoLock guard(&lock_);
  if (!resampler_) return codec_.pcmFrameBytes;
  // InputBytesToTake divides by this size, so it must not be 0 while a resampler exists.
  return std::max(resampler_->InputBytesFor(codec_.pcmFrameBytes), 1u);
}

bool CAudioProcesser::Process(AudioCodecFrame* frame) {
  if (!frame) return false;
  YAutoLock guard(&lock_);
  // Cleared before the checks, so that a refused call reports nothing used and nothing written.
  frame->unSrcUsed = frame->unDstLen = 0;
  if (!encoder_ || (NeedsResampler() && !resampler_) || !frame->pSrc || !frame->pDst ||
      frame->unSrcLen < GetInputFrameSize() ||
      frame->unDstSize < kHeaderBytes + codec_.codedFrameBytes) {
    return false;
  }
  // The header comes off first, and only whole coded frames count: 200 bytes behind it hold 200 /
  // 61 = 3 frames of 61 bytes.
  const uint32_t frameLimit =
      std::min((frame->unDstSize - kHeaderBytes) / codec_.codedFrameBytes, kMaxPacketFrames);

  const Pcm input(frame->pSrc, InputBytesToTake(frame->unSrcLen, frameLimit));
  PcmBuffer* const held = RunStages(input);
  // The input counts as used whether or not encoding succeeds, because the stages have already
  // taken it in.
  frame->unSrcUsed = static_cast<uint32_t>(input.size());

  const Pcm ready = held ? held->Data() : input;
  const size_t frames = std::min<size_t>(ready.size() / codec_.pcmFrameBytes, frameLimit);
  // The stages may still hold less than a codec frame. That is a success with no packet, and the
  // audio stays buffered.
  if (frames == 0) return true;
  const Pcm pcm = ready.first(frames * codec_.pcmFrameBytes);
  const bool encoded = MakePacket(pcm, frame);
  // Consumed only after MakePacket, since pcm is a view into this buffer, and even after a
  // failure, so the same frames are not tried again.
  if (held) held->Consume(pcm.size());
  return encoded;
}

// Whole input frames, and no more than the packet and the resample buffer have room for.
uint32_t CAudioProcesser::InputBytesToTake(uint32_t offered, uint32_t frameLimit) {
  const uint32_t frameSize = GetInputFrameSize();
  // With 640-byte frames, 2000 bytes offered and a limit of 12, 2000 / 640 = 3 frames or 1920
  // bytes are taken. The loop then drops one frame at a time until the converted audio fits.
  uint32_t bytes = std::min(offered / frameSize, frameLimit) * frameSize;
  while (resampler_ && resampler_->OutputBytesFor(bytes) > resampled_.Room()) bytes -= frameSize;
  return bytes;
}

// Returns the buffer that holds the result, or null when the input is encoded as it is.
PcmBuffer* CAudioProcesser::RunStages(Pcm input) {
  // Converts straight into the free end of the buffer, behind any audio left from earlier calls.
  // InputBytesToTake has already made sure that it fits.
  if (resampler_) resampled_.Commit(resampler_->Convert(input, resampled_.End()));
  if (!pitch_) return resampler_ ? &resampled_ : nullptr;
  pitch_->Put(resampler_ ? resampled_.Data() : input);
  // The pitch stage has been given this audio and keeps its own output, so leaving it here would
  // feed it in twice.
  resampled_.Clear();
  return &pitch_->Output();
}

bool CAudioProcesser::MakePacket(Pcm pcm, AudioCodecFrame* packet) {
  const uint32_t frameBytes = codec_.pcmFrameBytes;
  // Three frames of 20 ms give 60. The frame limit set in Process keeps the result within one
  // byte.
  const auto durationMs = static_cast<uint8_t>(pcm.size() / frameBytes * codec_.frameMs);
  const AudioPacketHeader header = {static_cast<uint8_t>(codec_.id), durationMs,
                                    NextTimestamp(durationMs)};
  // The header is written and the timestamp advanced even for a silent packet, so the next one
  // sent shows the time that passed. The length stays 0 until sound is found.
  header.Write(packet->pDst);

  bool allSilent = true;
  for (size_t offset = 0; offset < pcm.size(); offset += frameBytes) {
    // The plain & makes AnalyzeFrame run for every frame, so the meter and the silence detector
    // miss none. A single frame with sound gets the whole packet encoded.
    allSilent &= AnalyzeFrame(pcm.subspan(offset, frameBytes));
  }
  if (allSilent) return true;

  packet->unDstLen = kHeaderBytes;
  for (size_t offset = 0; offset < pcm.size(); offset += frameBytes) {
    AudioCodecFrame frame = {.pSrc = &pcm[offset],
                             .unSrcLen = frameBytes,
                             .pDst = packet->pDst + packet->unDstLen,
                             .unDstSize = packet->unDstSize - packet->unDstLen};
    if (!AudioEnc_Encode(encoder_.get(), &frame)) {
      PrintWide(L"Encode audio failed,codecid = %d,inlen = %d,outsize = %d.\n", codec_.id,
                frame.unSrcLen, frame.unDstSize);
      return false;
    }
    packet->unDstLen += frame.unDstLen;
  }
  return true;
}

// Packets follow each other without gaps, until the input has paused for longer than one lasts.
uint32_t CAudioProcesser::NextTimestamp(uint32_t durationMs) {
  const uint32_t startByClock = YBASELIB::NowMs() - durationMs;
  // A stored 0 means that no packet has been stamped. With 1060 due and 60 ms packets, a clock
  // start of 1100 keeps 1060, as 1120 is not below it, while 1130 restarts the sequence at 1130.
  if (timestamp_ == 0 || timestamp_ + durationMs < startByClock) timestamp_ = startByClock;
  return std::exchange(timestamp_, timestamp_ + durationMs);
}

// Returns whether the frame is silent.
bool CAudioProcesser::AnalyzeFrame(Pcm frame) {
  const auto bytes = static_cast<uint32_t>(frame.size());
  const bool silent = silence_.IsSilence(AsSamples(frame.data()), bytes / kSampleBytes);
  if (meter_) meter_->Update(frame.data(), bytes);
  return silent;
}

void CAudioProcesser::EnableVAD(uint32_t flag) {
  YAutoLock guard(&lock_);
  vadFlag_ = flag;
  if (flag) {
    silence_.Init(codec_.pcmFrameBytes / kSampleBytes, output_.nSamplesPerSec);
  } else {
    silence_.Uninit();
  }
  PrintWide(L"Enable VAD %d.\n", flag);
}

void CAudioProcesser::EnableCalEnergy(uint32_t flag) {
  YAutoLock guard(&lock_);
  energyFlag_ = flag;
  SwitchMeter(meter_, flag != 0);
  PrintWide(L"Enable CalEnergy %d.\n", flag);
}

void CAudioProcesser::EnableChangePitch(uint32_t flag) {
  YAutoLock guard(&lock_);
  pitchFlag_ = flag;
  if (!flag) {
    pitch_.reset();
  } else if (!pitch_) {
    // While pitch_ is empty RunStages leaves the stage out. The flag keeps the request, so the
    // next change of output format tries again.
    pitch_ = PitchShifter::Create(output_, codec_.pcmFrameBytes);
  }
  PrintWide(L"EnableChangePitch %d.\n", flag);
}

uint32_t CAudioProcesser::GetEnergy() {
  YAutoLock guard(&lock_);
  // As the meter starts with this request, the first call returns 0, and levels come with the
  // frames analysed afterwards.
  if (meter_) return meter_->GetLevel();
  EnableCalEnergy(1);
  return 0;
}

CAudioProcesser* YAudio_Processer_Create(const WAVEFORMATEX* input) {
  std::unique_ptr<CAudioProcesser> chain(new (std::nothrow) CAudioProcesser);
  return chain && chain->Init(input) ? chain.release() : nullptr;
}

BOOL YAudio_Processer_SetParam(CAudioProcesser* chain, uint32_t id, const void* value,
                               uint32_t size) {
  return chain && chain->SetParam(id, value, size);
}

BOOL YAudio_Processer_GetParam(CAudioProcesser* chain, uint32_t id, void* value, uint32_t size) {
  return chain && chain->GetParam(id, value, size);
}

// The handler keeps an allocation failure in a stage from leaving the flat interface as an
// exception; the caller sees an ordinary refusal.
BOOL YAudio_Processer_Process(CAudioProcesser* chain, AudioCodecFrame* frame) try {
  return chain && chain->Process(frame);
} catch (const std::bad_alloc&) {
  return FALSE;
}

uint32_t YAudio_Processer_GetInputFrameSize(CAudioProcesser* chain) {
  return chain ? chain->GetInputFrameSize() : 0;
}

void YAudio_Processer_Destroy(CAudioProcesser** chain) {
  if (chain) delete std::exchange(*chain, nullptr);
}

}  // namespace YAUDIOFILTER
