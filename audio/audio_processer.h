#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "audio/audio_codec.h"
#include "audio/audio_library.h"
#include "audio/energy_filter.h"
#include "audio/pcm_buffer.h"
#include "audio/pitch_shifter.h"
#include "audio/resample/resample_stream.h"
#include "audio/silence_detection.h"
#include "frame/base/lock.h"

namespace YAUDIOFILTER {

// The sending side: resamples, changes the pitch, screens for silence, meters and encodes, on the
// caller's thread. Every method may be called from any thread.
class CAudioProcesser {
 public:
  virtual ~CAudioProcesser();

  // The input is taken for 16-bit mono; only its rate is looked at.
  bool Init(const WAVEFORMATEX* input);
  // Leaves no encoder and no stage. The codec id stays.
  void Close();

  // Only the id's low byte counts. A refused id changes nothing.
  bool SetCode(uint32_t codecId);
  // A change drops the audio that the stages hold.
  bool SetFormat(const WAVEFORMATEX* input, const WAVEFORMATEX* output);

  bool SetParam(uint32_t id, const void* value, uint32_t size);
  bool GetParam(uint32_t id, void* value, uint32_t size);

  // See YAudio_Processer_Process. Only the pitch stage allocates, and may throw std::bad_alloc.
  bool Process(AudioCodecFrame* frame);
  uint32_t GetInputFrameSize();

  void EnableVAD(uint32_t flag);
  void EnableCalEnergy(uint32_t flag);
  void EnableChangePitch(uint32_t flag);

  // 0 to 100. Switches the meter on.
  uint32_t GetEnergy();

 private:
  using Pcm = std::span<const uint8_t>;

  bool NeedsResampler() const;
  bool RebuildResampler();
  uint32_t InputBytesToTake(uint32_t offered, uint32_t frameLimit);
  PcmBuffer* RunStages(Pcm input);
  bool MakePacket(Pcm pcm, AudioCodecFrame* packet);
  uint32_t NextTimestamp(uint32_t durationMs);
  bool AnalyzeFrame(Pcm frame);

  YBASELIB::YLock lock_;
  WAVEFORMATEX input_ = {};
  WAVEFORMATEX output_ = {};

  AudioCodecEntry codec_ = {};
  OwnedEncoder encoder_;
  uint32_t timestamp_ = 0;  // Of the next packet; 0 before the first.

  std::optional<YRESAMPLE::ResampleStream> resampler_;
  PcmBuffer resampled_;

  uint32_t pitchFlag_ = 0;
  std::unique_ptr<PitchShifter> pitch_;
  uint32_t vadFlag_ = 0;
  CSilenceDetectionWebRTC silence_;  // Initialised only while the flag is on.
  uint32_t energyFlag_ = 0;
  std::optional<CEnergyFilter> meter_;
};

}  // namespace YAUDIOFILTER
