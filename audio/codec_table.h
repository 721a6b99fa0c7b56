#pragma once

#include <windows.h>

#include <cstdint>

#include "kzmedia/module.h"

namespace YAUDIOFILTER {

// What all rows of the table have in common.
constexpr uint32_t kCodecSampleRate = 16000;
constexpr uint32_t kCodecFrameMs = 20;
constexpr uint32_t kCodecPcmFrameBytes = 640;

struct AudioCodecEntry {
  uint32_t id;
  uint32_t bitrate;
  wchar_t name[64];
  uint32_t sampleRate;
  uint32_t bitsPerSample;
  uint32_t channels;
  uint32_t pcmFrameBytes;
  uint32_t codedFrameBytes;
  uint32_t frameMs;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(AudioCodecEntry) == 160);

uint8_t AudioCodec_GetCount();

// -1 and null for an id that is no codec.
int AudioCodec_FindIndex(uint8_t id);
const AudioCodecEntry* AudioCodec_GetEntry(uint8_t id);

// These write nothing when they return 0, and skip null pointers.
uint32_t AudioCodec_GetInfo(uint8_t index, uint8_t* id, uint32_t* bitrate, wchar_t* name,
                            uint32_t nameCapacity);
BOOL AudioCodec_GetFormat(uint8_t id, uint32_t* sampleRate, uint32_t* bitsPerSample,
                          uint32_t* channels, uint32_t* pcmFrameBytes, uint32_t* codedFrameBytes,
                          uint32_t* frameMs);

}  // namespace YAUDIOFILTER
