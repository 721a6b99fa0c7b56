#include "audio/audio_source.h"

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

constexpr uint32_t kMaxBufferedMs = 2000;

// A backlog this long for this much time will not drain by itself.
constexpr uint32_t kBacklogMs = 1500;
constexpr uint32_t kBacklogPatienceMs = 15000;

// Every packet counts as a frame at least, so that the limit on the duration bounds the queue.
uint32_t DurationOf(const AudioPacketHeader& header) {
  return std::max<uint32_t>(header.durationMs, kCodecFrameMs);
}

// Room for one frame at least, which at some rates is a sample longer now and then.
uint32_t DecodedCapacityFor(uint32_t sampleRate) {
  constexpr uint32_t kFramesPerSecond = 1000 / kCodecFrameMs;
  return std::max(4096u, (sampleRate / kFramesPerSecond + 1) * kSampleBytes);
}

void ApplyVolume(std::span<int16_t> samples, uint32_t volume) {
  for (int16_t& sample : samples) {
    sample = SaturateToSample(int64_t{sample} * volume / AudioSource::kUnityVolume);
  }
}

}  // namespace

std::optional<PcmBuffer> AudioSource::DecodedBufferFor(uint32_t sampleRate) {
  PcmBuffer buffer;
  if (!buffer.Allocate(DecodedCapacityFor(sampleRate))) return std::nullopt;
  return buffer;
}

bool AudioSource::SetFormat(const WAVEFORMATEX& output, PacketAllocator* allocator) {
  std::optional<PcmBuffer> decoded = DecodedBufferFor(output.nSamplesPerSec);
  if (decoded) SetFormat(output, allocator, std::move(*decoded));
  return decoded.has_value();
}

void AudioSource::SetFormat(const WAVEFORMATEX& output, PacketAllocator* allocator,
                            PcmBuffer decoded) {
  YAutoLock guard(&lock_);
  ReleaseCodec();
  output_ = output;
  decoded_ = std::move(decoded);
  allocator_ = allocator;
}

void AudioSource::Uninit() {
  YAutoLock guard(&lock_);
  ReleaseCodec();
  EnableEnergy(false);
  DropToDelay(0);
  playing_ = false;
  backlogSince_.reset();
}

bool AudioSource::SetCodec(uint8_t id) {
  YAutoLock guard(&lock_);
  CloseDecoder();
  decoded_.Clear();
  OwnedDecoder decoder(AudioDec_Create(id));
  if (!decoder) return false;
  const AudioCodecEntry& row = *AudioCodec_GetEntry(id);
  if (!ResampleFrom(row.sampleRate)) return false;
  codec_ = row;
  decoder_ = std::move(decoder);
  return true;
}

// A sender may change its codec with every packet. The bank is costly to build, and its history
// holds the last milliseconds of sound, so the resampler stays while the rates do.
bool AudioSource::ResampleFrom(uint32_t codecRate) {
  if (codecRate == output_.nSamplesPerSec) {
    resampler_.reset();
    return true;
  }
  if (resampler_ && resampledRate_ == codecRate) return true;
  if (resampler_.emplace().Init(codecRate, output_.nSamplesPerSec)) {
    resampledRate_ = codecRate;
    return true;
  }
  resampler_.reset();
  return false;
}

void AudioSource::CloseDecoder() {
  decoder_.reset();
  framesLeft_ = {};
  current_.reset();
}

void AudioSource::ReleaseCodec() {
  YAutoLock guard(&lock_);
  CloseDecoder();
  resampler_.reset();
}

void AudioSource::SetPlaySync(IPlaySyncTime* clock) {
  YAutoLock guard(&lock_);
  playClock_ = clock;
}

void AudioSource::SetVolume(uint32_t volume) {
  YAutoLock guard(&lock_);
  volume_ = volume;
}

uint32_t AudioSource::GetVolume() {
  YAutoLock guard(&lock_);
  return volume_;
}

bool AudioSource::EnableEnergy(bool on) {
  YAutoLock guard(&lock_);
  return SwitchMeter(meter_, on) || on;
}

uint32_t AudioSource::GetEnergy() {
  YAutoLock guard(&lock_);
  if (meter_) return meter_->GetLevel();
  EnableEnergy(true);
  return 0;
}

bool AudioSource::PutData(const uint8_t* packet, uint32_t length) try {
  YAutoLock guard(&lock_);
  if (!allocator_ || !packet || length <= AudioPacketHeader::kSize || length > kMaxPacketBytes) {
    return false;
  }
  if (bufferedMs_ >= kMaxBufferedMs) {
    PrintWide(L"Buffer Overflow,BufferDelay = %d,MaxDelay = %d.\n", bufferedMs_, kMaxBufferedMs);
    DropToDelay(jitter_.GetStartDelay());
  }

  Packet copy(allocator_->Alloc(), {allocator_});
  if (!copy || !copy->SetData(packet, length)) return false;
  const AudioPacketHeader header = AudioPacketHeader::Read(copy->GetPtr());
  queue_.push_back(std::move(copy));
  bufferedMs_ += DurationOf(header);

  if (!playing_ && bufferedMs_ >= jitter_.GetStartDelay()) {
    playing_ = true;
    jitter_.Start(header.timestampMs, DurationOf(header));
  } else {
    jitter_.Update(header.timestampMs, DurationOf(header));
  }
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

AudioSource::Packet AudioSource::PopPacket() {
  Packet packet = std::move(queue_.front());
  queue_.pop_front();
  bufferedMs_ -= DurationOf(AudioPacketHeader::Read(packet->GetPtr()));
  return packet;
}

void AudioSource::DropToDelay(uint32_t targetMs) {
  YAutoLock guard(&lock_);
  while (bufferedMs_ > targetMs) PopPacket();
}

void AudioSource::WatchBacklog() {
  const uint32_t now = YBASELIB::NowMs();
  if (bufferedMs_ < kBacklogMs) {
    backlogSince_.reset();
  } else if (!backlogSince_) {
    backlogSince_ = now;
  } else if (const uint32_t lasted = now - *backlogSince_; lasted >= kBacklogPatienceMs) {
    PrintWide(
        L"Buffer data warning,BufferDelay = %d,Duration = %d,Warning Delay = %d,"
        L"Warning Delay Duration = %d.\n",
        bufferedMs_, lasted, kBacklogMs, kBacklogPatienceMs);
    DropToDelay(jitter_.GetStartDelay());
    backlogSince_.reset();
  }
}

// False when there is no packet, or the oldest one is unusable and has been dropped.
bool AudioSource::BeginNextPacket() {
  if (queue_.empty()) return false;
  Packet packet = PopPacket();
  const AudioPacketHeader header = AudioPacketHeader::Read(packet->GetPtr());
  if (playClock_) playClock_->SetPlayTime(header.timestampMs);
  WatchBacklog();

  if ((!decoder_ || header.codecId != codec_.id) && !SetCodec(header.codecId)) return false;
  const auto payload =
      std::span(packet->GetPtr(), packet->GetDataLen()).subspan(AudioPacketHeader::kSize);
  if (payload.size() % codec_.codedFrameBytes != 0) return false;
  current_ = std::move(packet);
  framesLeft_ = payload;
  failureReported_ = false;
  return true;
}

uint64_t AudioSource::NextFrameOutputBytes() const {
  return resampler_ ? resampler_->OutputBytesFor(codec_.pcmFrameBytes) : codec_.pcmFrameBytes;
}

// Returns the bytes written; a frame that cannot be decoded is skipped, and the first of a packet
// reported.
uint32_t AudioSource::DecodeNextFrame(uint8_t* out) {
  alignas(int16_t) uint8_t pcm[kCodecPcmFrameBytes];
  AudioCodecFrame frame = {.pSrc = framesLeft_.data(),
                           .unSrcLen = codec_.codedFrameBytes,
                           .pDst = resampler_ ? pcm : out};
  framesLeft_ = framesLeft_.subspan(frame.unSrcLen);
  if (!AudioDec_Decode(decoder_.get(), &frame, /*badFrame=*/false)) {
    if (!std::exchange(failureReported_, true)) {
      PrintWide(L"Decode audio data failed,codeid = %d,inlen = %d,outsize = %d.\n", codec_.id,
                frame.unSrcLen, frame.unDstSize);
    }
    return 0;
  }
  return resampler_ ? resampler_->Stream({pcm, frame.unDstLen}, out) : frame.unDstLen;
}

bool AudioSource::DecodeOneFrame(uint8_t* out, uint32_t* length) {
  YAutoLock guard(&lock_);
  const uint32_t room = std::exchange(*length, 0);
  if (!allocator_ || room < codec_.pcmFrameBytes) return false;
  if (!current_ && !BeginNextPacket()) return false;
  if (NextFrameOutputBytes() > room) {
    PrintWide(L"fuck,frame size too big.\n");
    // The playout offers the same room every time, so a packet kept here would be refused for ever.
    framesLeft_ = {};
    current_.reset();
    return false;
  }
  while (!framesLeft_.empty() && NextFrameOutputBytes() <= room - *length) {
    *length += DecodeNextFrame(out + *length);
  }
  if (framesLeft_.empty()) current_.reset();
  return *length > 0;
}

// Returns how much of `length` there was audio for.
uint32_t AudioSource::Deliver(uint8_t* out, uint32_t length) {
  uint32_t delivered = 0;
  while (delivered < length) {
    if (decoded_.Data().empty()) {
      // A packet that yields nothing ends the playing, but the broken rest of a long one does not.
      const bool newPacket = current_ == nullptr;
      uint32_t produced = decoded_.Room();
      if (!DecodeOneFrame(decoded_.End(), &produced) && newPacket) break;
      decoded_.Commit(produced);
    }
    const size_t bytes = std::min<size_t>(decoded_.Data().size(), length - delivered);
    std::memcpy(out + delivered, decoded_.Data().data(), bytes);
    decoded_.Consume(bytes);
    delivered += bytes;
  }
  return delivered;
}

uint32_t AudioSource::Read(uint8_t* out, uint32_t length) {
  YAutoLock guard(&lock_);
  if (!playing_) {
    std::fill_n(out, length, 0);
    return length;
  }
  const uint32_t delivered = Deliver(out, length);
  if (delivered < length) {
    playing_ = false;
    jitter_.AdjustStartDelay();
    std::fill(out + delivered, out + length, 0);
    PrintWide(L"Play Stop\n");
  }
  if (volume_ != kUnityVolume) ApplyVolume({AsSamples(out), delivered / kSampleBytes}, volume_);
  if (meter_) meter_->Update(out, length);
  return length;
}

}  // namespace YAUDIOFILTER
