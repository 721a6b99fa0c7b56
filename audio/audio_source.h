#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "audio/audio_codec.h"
#include "audio/audio_library.h"
#include "audio/energy_filter.h"
#include "audio/jitter_estimation.h"
#include "audio/pcm_buffer.h"
#include "audio/resample/audio_resample.h"
#include "frame/base/element_allocator.h"
#include "frame/base/lock.h"
#include "kzmedia/play_sync_time.h"

namespace YAUDIOFILTER {

using PacketAllocator = YBASELIB::YElementAllocator<YBASELIB::YFlexBuffer>;

// One sender's jitter buffer and playout. It is silent until the start delay is buffered, then
// plays the packets in the order of their arrival, and waits again after an underflow. Every method
// may be called from any thread.
class AudioSource {
 public:
  static constexpr uint32_t kUnityVolume = 80;
  // Far beyond what a sender packs (12 frames of 80 bytes behind the header); longer packets are
  // refused.
  static constexpr uint32_t kMaxPacketBytes = 64 << 10;
  // What the buffers of the packet allocator may keep between them for reuse.
  static constexpr uint32_t kPoolBudgetBytes = 1 << 20;

  virtual ~AudioSource() = default;

  // Room for one decoded frame at the output rate; none without memory.
  static std::optional<PcmBuffer> DecodedBufferFor(uint32_t sampleRate);

  // The output is 16-bit mono, and the allocator outlives the source. False without memory, which
  // leaves the source as it was.
  bool SetFormat(const WAVEFORMATEX& output, PacketAllocator* allocator);
  // The same with the room for a decoded frame already had, so that it cannot fail.
  void SetFormat(const WAVEFORMATEX& output, PacketAllocator* allocator, PcmBuffer decoded);
  void Uninit();

  // The packets' headers choose the codec. A change of codec at the same rate keeps the resampler.
  bool SetCodec(uint8_t id);
  void ReleaseCodec();

  // The clock, which may be null, is given each packet's time stamp when its decoding begins.
  void SetPlaySync(IPlaySyncTime* clock);

  void SetVolume(uint32_t volume);
  uint32_t GetVolume();

  // True when that changed anything or the meter is on.
  bool EnableEnergy(bool on);
  // 0 to 100. Switches the meter on.
  uint32_t GetEnergy();

  // False for a packet that is no longer than its header or longer than kMaxPacketBytes, or without
  // memory.
  bool PutData(const uint8_t* packet, uint32_t length);

  // Always fills `out` and returns `length`.
  uint32_t Read(uint8_t* out, uint32_t length);

  // Decodes the oldest packet; frames that find no room are left for the next call, but a packet
  // whose next frame finds none is dropped. `length` is the room going in and the bytes produced
  // coming out. False when there were none.
  bool DecodeOneFrame(uint8_t* out, uint32_t* length);

  // Drops the oldest packets until at most `targetMs` are queued.
  void DropToDelay(uint32_t targetMs);

 private:
  struct PacketReturn {
    PacketAllocator* allocator;
    void operator()(YBASELIB::YFlexBufferItem* item) const {
      allocator->FreeWithinBudget(item, kPoolBudgetBytes);
    }
  };
  using Packet = std::unique_ptr<YBASELIB::YFlexBufferItem, PacketReturn>;

  bool ResampleFrom(uint32_t codecRate);
  void CloseDecoder();
  Packet PopPacket();
  bool BeginNextPacket();
  void WatchBacklog();
  uint64_t NextFrameOutputBytes() const;
  uint32_t DecodeNextFrame(uint8_t* out);
  uint32_t Deliver(uint8_t* out, uint32_t length);

  YBASELIB::YLock lock_;
  WAVEFORMATEX output_ = {};
  PacketAllocator* allocator_ = nullptr;
  IPlaySyncTime* playClock_ = nullptr;

  std::deque<Packet> queue_;
  uint32_t bufferedMs_ = 0;
  bool playing_ = false;
  CJitterEstimation jitter_;
  std::optional<uint32_t> backlogSince_;

  Packet current_;
  std::span<const uint8_t> framesLeft_;  // Within current_.
  // A packet of garbage would otherwise print a line for each of its thousands of frames.
  bool failureReported_ = false;

  AudioCodecEntry codec_ = {};
  OwnedDecoder decoder_;
  std::optional<YRESAMPLE::CAudioResample> resampler_;
  uint32_t resampledRate_ = 0;  // The resampler's input rate.
  PcmBuffer decoded_;

  uint32_t volume_ = kUnityVolume;
  std::optional<CEnergyFilter> meter_;
};

}  // namespace YAUDIOFILTER
