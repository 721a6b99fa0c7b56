#pragma once

#include <windows.h>

#include <mmsystem.h>
// The Audio Compression Manager's header needs these two before it.
#include <mmreg.h>
#include <msacm.h>

#include "audio/audio_library.h"

namespace ZaMedia {

// Converts between PCM formats through the Audio Compression Manager. For one thread at a time.
class CAudioConverter {
 public:
  CAudioConverter() = default;
  CAudioConverter(const CAudioConverter&) = delete;
  CAudioConverter& operator=(const CAudioConverter&) = delete;
  virtual ~CAudioConverter() { Close(); }

  bool Open(const WAVEFORMATEX* input, const WAVEFORMATEX* output);
  // Converts as much as the destination takes; the caller keeps the rest.
  bool Convert(YAUDIOFILTER::AudioCodecFrame* frame);
  void Close();

 private:
  HACMSTREAM stream_ = nullptr;
};

}  // namespace ZaMedia
