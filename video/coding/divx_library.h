// The two entry points of the DivX library, as far as this module uses them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kzmedia/module.h"

namespace YVideo {

// "encore" and "decore". Both return 0 on success. To create a codec they take the address of its
// handle, and otherwise the handle.
using DivxFunction = int(__cdecl*)(void* handle, int operation, void* first, void* second);

enum DivxEncoderOperation : int {
  kEncoreCreate = 0,  // BITMAPINFOHEADER, DivxEncoderSettings
  kEncoreRelease = 1,
  kEncoreEncode = 2,   // DivxEncoderFrame, DivxEncoderResult
  kEncoreVersion = 4,  // Returns a date, such as 20031007.
};

enum DivxDecoderOperation : int {
  kDecoreCreate = 1,  // Four zero words.
  kDecoreRelease = 2,
  kDecoreSetOutput = 3,  // DivxOutputFormat
  kDecoreOption = 4,     // The option's number and its value; see kDivxReadOption.
  kDecoreDecode = 5,     // DivxDecoderFrame
};

// Added to an option's number, reads the option instead of setting it.
constexpr uint32_t kDivxReadOption = 0x80000000;

struct DivxEncoderSettings {
  int32_t constantQuantizer;  // Otherwise constant bit rate.
  int32_t bitrate;
  float quantizer;
  int32_t reserved3;
  int32_t frameRate;  // Over frameRateBase.
  int32_t frameRateBase;
  int32_t reserved6;
  int32_t keyFrameInterval;
  int32_t reserved8[10];
  int32_t effort;  // 1 to 5.
  int32_t reserved19[33];
};
static_assert(sizeof(DivxEncoderSettings) == 52 * 4);
static_assert(offsetof(DivxEncoderSettings, effort) == 18 * 4);

struct DivxEncoderFrame {
  const uint8_t* input;
  uint8_t* output;
  uint32_t producedLength;
  uint32_t reserved;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(DivxEncoderFrame) == 16);

// Only the frame type is known; the rest is room for whatever else the library reports.
struct DivxEncoderResult {
  uint8_t before[32];
  char frameType;  // 'I' for a key frame.
  uint8_t after[223];
};

struct DivxOutputFormat {
  BITMAPINFOHEADER header;
  DWORD colorMasks[3];
};

struct DivxDecoderFrame {
  uint8_t* output;
  const uint8_t* input;
  uint32_t inputLength;
  uint32_t wantPicture;
  uint32_t reserved;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(DivxDecoderFrame) == 20);

}  // namespace YVideo
