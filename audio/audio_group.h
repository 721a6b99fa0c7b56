#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "audio/audio_library.h"
#include "audio/audio_source.h"
#include "audio/energy_filter.h"
#include "frame/base/flex_buffer.h"
#include "frame/base/lock.h"

namespace YAUDIOFILTER {

// The receiving side: an AudioSource for each sender, and their mix. One lock serialises all
// methods. Those that take a sender's id return 0 for an unknown one.
class CAudioGroup {
 public:
  // No sound card plays faster, and beyond it the resampler's bank and each frame's output would
  // grow with the rate.
  static constexpr uint32_t kMaxOutputRate = 384000;

  virtual ~CAudioGroup() = default;

  // Only 16-bit mono PCM, up to kMaxOutputRate, at a rate that the resampler serves from and to
  // the codec rate. The senders already added play at the new format too; a format that is refused,
  // or that the senders have no memory for, leaves the group as it was.
  bool Init(const WAVEFORMATEX* output);

  // The new sender's id, or 0. Ids are not used again until their counter wraps.
  uint32_t AddSource();
  bool RemoveSource(uint32_t id);
  // Also undoes Init and switches the meter off.
  void RemoveAllSources();
  bool HasSource(uint32_t id);

  // True whenever the sender exists.
  bool PutSourceData(uint32_t id, const uint8_t* packet, uint32_t length);
  uint32_t ReadSource(uint32_t id, uint8_t* out, uint32_t length);
  bool SetSourcePlaySync(uint32_t id, IPlaySyncTime* clock);
  void SetSourceVolume(uint32_t id, uint32_t volume);
  uint32_t GetSourceVolume(uint32_t id);
  void EnableSourceEnergy(uint32_t id, bool on);
  uint32_t GetSourceEnergy(uint32_t id);

  // Returns `length`, which should be whole samples, or 0 without memory.
  uint32_t Mix(uint8_t* out, uint32_t length);

  void EnableEnergy(bool on);
  // Of the mix, 0 to 100. Switches the meter on.
  uint32_t GetEnergy();

 private:
  using SourceMap = std::map<uint32_t, AudioSource>;
  using AudioSourceEntry = SourceMap::value_type;

  static constexpr uint32_t kPacketGrowCount = 5;

  uint32_t NextSourceId();
  // Each sender's room for a decoded frame at `rate`; false without memory.
  bool RoomsFor(uint32_t rate, std::vector<PcmBuffer>* rooms);
  AudioSource* Find(uint32_t id);

  YBASELIB::YLock lock_;
  std::optional<WAVEFORMATEX> output_;  // None until Init.
  PacketAllocator packets_{kPacketGrowCount};
  SourceMap sources_;  // Destroyed before the allocator, to which they return their packets.
  uint32_t nextId_ = 1;
  YBASELIB::YFlexBuffer mixBuffer_;
  std::optional<CEnergyFilter> meter_;
};

}  // namespace YAUDIOFILTER
