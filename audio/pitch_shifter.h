#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <memory>
#include <span>

#include "audio/pcm_buffer.h"

namespace soundtouch {
class SoundTouch;
}

namespace YAUDIOFILTER {

// Raises 16-bit mono PCM by three semitones and keeps its length. The output comes in bursts.
class PitchShifter {
 public:
  // Null for a format without a rate, or without memory.
  static std::unique_ptr<PitchShifter> Create(const WAVEFORMATEX& format, uint32_t frameBytes);
  ~PitchShifter();

  // Appends what is ready to Output(). Throws std::bad_alloc.
  void Put(std::span<const uint8_t> pcm);
  PcmBuffer& Output() { return output_; }

 private:
  PitchShifter();

  const std::unique_ptr<soundtouch::SoundTouch> shifter_;
  PcmBuffer output_;
};

}  // namespace YAUDIOFILTER
