/*
 * Describes uncompressed PCM audio for the Windows wave functions.
 */
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>

/* The block and byte rates are derived: 16-bit mono at 8000 Hz gives 2-byte blocks and 16000 bytes
   per second. */
constexpr WAVEFORMATEX PcmFormat(uint32_t sampleRate, uint32_t channels = 1, uint32_t bits = 16) {
  return {.wFormatTag = WAVE_FORMAT_PCM,
          .nChannels = static_cast<WORD>(channels),
          .nSamplesPerSec = sampleRate,
          .nAvgBytesPerSec = channels * bits / 8 * sampleRate,
          .nBlockAlign = static_cast<WORD>(channels * bits / 8),
          .wBitsPerSample = static_cast<WORD>(bits),
          .cbSize = 0};
}
