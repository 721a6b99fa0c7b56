/*
 * Passes PCM through a SoundTouch instance and gathers the result in a byte queue. Create
 * configures the instance from the wave format and gives the queue room for one second of audio.
 * Put feeds samples in and moves out what is ready, which the caller then consumes through
 * Output().
 */
#include "audio/pitch_shifter.h"

#include <soundtouch/SoundTouch.h>

#include <exception>

#include "audio/sample_math.h"

namespace YAUDIOFILTER {

PitchShifter::PitchShifter() : shifter_(std::make_unique<soundtouch::SoundTouch>()) {}

// Defined here because deleting the instance needs the complete SoundTouch type, which the header
// only declares.
PitchShifter::~PitchShifter() = default;

std::unique_ptr<PitchShifter> PitchShifter::Create(const WAVEFORMATEX& format,
                                                   uint32_t frameBytes) try {
  constexpr int kSemitones = 3;
  if (format.nAvgBytesPerSec == 0) return nullptr;
  // At 32000 bytes per second a frame of 640 bytes gives 20 ms, and so a seek window and an
  // overlap of 10 ms.
  const int frameMs = static_cast<int>(frameBytes * 1000 / format.nAvgBytesPerSec);

  std::unique_ptr<PitchShifter> stage(new PitchShifter);
  soundtouch::SoundTouch& shifter = *stage->shifter_;
  shifter.setChannels(format.nChannels);
  shifter.setSampleRate(format.nSamplesPerSec);
  shifter.setTempoChange(0);
  shifter.setPitchSemiTones(kSemitones);
  shifter.setRateChange(0);
  shifter.setSetting(SETTING_USE_QUICKSEEK, FALSE);
  shifter.setSetting(SETTING_USE_AA_FILTER, TRUE);
  shifter.setSetting(SETTING_SEQUENCE_MS, frameMs);
  shifter.setSetting(SETTING_SEEKWINDOW_MS, frameMs / 2);
  shifter.setSetting(SETTING_OVERLAP_MS, frameMs / 2);
  return stage->output_.Allocate(format.nAvgBytesPerSec) ? std::move(stage) : nullptr;
} catch (const std::exception&) {
  return nullptr;
}

void PitchShifter::Put(std::span<const uint8_t> pcm) {
  shifter_->putSamples(AsSamples(pcm.data()), static_cast<uint32_t>(pcm.size() / kSampleBytes));
  // Stops when nothing is ready or the queue is full; in the latter case the rest waits inside
  // SoundTouch for the next Put.
  while (const uint32_t samples =
             shifter_->receiveSamples(AsSamples(output_.End()), output_.Room() / kSampleBytes)) {
    output_.Commit(samples * kSampleBytes);
  }
}

}  // namespace YAUDIOFILTER
