#pragma once

#include <cstdint>
#include <span>

#include "audio/pcm_buffer.h"
#include "audio/resample/audio_resample.h"

namespace YRESAMPLE {

// A stream of 16-bit mono PCM through a CAudioResample, in pieces of any length, odd ones too.
// The resampler takes whole groups of M input samples and no more than one block at a time, so
// this feeds it in such blocks and carries the rest of a group over to the next call: up to M - 1
// samples come out only with later input. The output is the same however the stream is cut.
// Every length is in bytes.
class ResampleStream {
 public:
  // Whether a group of input fits one block of the resampler. Rates that share only a small
  // divisor do not: 44101 Hz to 16000 Hz needs 44101 samples at a time.
  static bool Serves(uint32_t inputRate, uint32_t outputRate);

  // False for a rate that is 0 or not served, or without memory. Drops what was carried.
  bool Init(uint32_t inputRate, uint32_t outputRate);

  // `outputBytes` over the ratio, truncated.
  uint32_t InputBytesFor(uint32_t outputBytes) const;

  // What Convert writes for `inBytes` more.
  uint64_t OutputBytesFor(uint32_t inBytes) const;

  // Writes OutputBytesFor(in.size()) bytes to `out`, which is aligned for samples.
  uint32_t Convert(std::span<const uint8_t> in, uint8_t* out);

 private:
  CAudioResample resampler_;
  uint32_t groupBytes_ = 0;
  uint32_t groupOutputBytes_ = 0;
  // Up to a block of whole groups; between calls, less than one group.
  YAUDIOFILTER::PcmBuffer block_;
};

}  // namespace YRESAMPLE
