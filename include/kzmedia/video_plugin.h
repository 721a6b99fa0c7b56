// What a codec plug-in library offers. The module loads its plug-ins from its own folder while it
// is being loaded itself, and frees them while it is being unloaded: both under the loader lock.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kzmedia/module.h"
#include "kzmedia/video_params.h"

// The record of every encode and decode call.
struct VideoCodecFrame {
  const uint8_t* input;
  uint32_t inputLength;
  uint8_t* output;
  uint32_t outputLength;  // In: the capacity. Out: the bytes produced.
  // For encoding only. In: a key frame is requested. Out: 1 when one was produced.
  uint8_t keyFrame;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(VideoCodecFrame) == 20);
KZ_ASSERT_WIN32_LAYOUT(offsetof(VideoCodecFrame, keyFrame) == 16);

// The module reads only the id.
struct VideoCodecInfo {
  uint32_t size;
  int32_t codecId;  // VideoCodecId.
  wchar_t name[64];
  uint32_t reserved;
};
static_assert(sizeof(VideoCodecInfo) == 140);
static_assert(offsetof(VideoCodecInfo, codecId) == 4);

// One codec. An entry that it does not offer is null. The openers return a handle, or null; the
// other results are nonzero on success. A handle is used by one thread at a time.
struct VideoCodecTable {
  void(WINAPI* GetCodecInfo)(VideoCodecInfo* info);

  void*(WINAPI* OpenEncoder)(const EncoderParams* settings, const BITMAPINFOHEADER* input);
  int(WINAPI* EncodeFrame)(void* encoder, VideoCodecFrame* frame);
  int(WINAPI* ControlEncoder)(void* encoder, const EncoderParams* settings);
  void(WINAPI* CloseEncoder)(void* encoder);

  // `output` is always an "I420" format.
  void*(WINAPI* OpenDecoder)(const BITMAPINFOHEADER* output);
  int(WINAPI* DecodeFrame)(void* decoder, VideoCodecFrame* frame);
  void(WINAPI* CloseDecoder)(void* decoder);
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(VideoCodecTable) == 32);
KZ_ASSERT_WIN32_LAYOUT(offsetof(VideoCodecTable, OpenDecoder) == 20);

// The export "KzVCodec": the table of the library's default codec.
using KzVCodecFunction = void(WINAPI*)(VideoCodecTable* table);

// The exports "KzVCodecGetCount" and "KzVCodecGetInfo", which list all of its codecs. The latter
// returns 0 when it has filled the table.
using KzVCodecGetCountFunction = void(WINAPI*)(int* count);
using KzVCodecGetInfoFunction = int(WINAPI*)(int index, VideoCodecTable* table);
