// The flat interface of the audio library. It starts no threads, and each object may be called
// from several. With a null handle every function does nothing and returns 0. Messages go to
// standard output.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <cstddef>
#include <cstdint>

#include "kzmedia/audio_packet.h"
#include "kzmedia/module.h"

namespace YAUDIOFILTER {

class CAudioGroup;
class CAudioProcesser;

// One call of processing, coding or conversion. Lengths are in bytes.
struct AudioCodecFrame {
  const uint8_t* pSrc = nullptr;
  uint32_t unSrcLen = 0;
  uint32_t unSrcUsed = 0;  // Out.
  uint8_t* pDst = nullptr;
  uint32_t unDstSize = 0;
  uint32_t unDstLen = 0;  // Out.
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(AudioCodecFrame) == 24);
KZ_ASSERT_WIN32_LAYOUT(offsetof(AudioCodecFrame, pDst) == 12);

// The sending side: 16-bit mono PCM at any rate in, packets out. A new chain has no codec, and
// encodes nothing until AUDIOPARAM_CODEC_ID is set.
CAudioProcesser* YAudio_Processer_Create(const WAVEFORMATEX* input);
BOOL YAudio_Processer_SetParam(CAudioProcesser* chain, uint32_t id, const void* value,
                               uint32_t size);
BOOL YAudio_Processer_GetParam(CAudioProcesser* chain, uint32_t id, void* value, uint32_t size);

// Makes at most one packet, of at most 12 frames. The caller offers what lies behind `unSrcUsed`
// again; less than one input frame is refused. Success with `unDstLen` 0 means that the audio was
// silent or is held for the next call.
BOOL YAudio_Processer_Process(CAudioProcesser* chain, AudioCodecFrame* frame);

// The input bytes that make one codec frame; 0 without a codec.
uint32_t YAudio_Processer_GetInputFrameSize(CAudioProcesser* chain);
void YAudio_Processer_Destroy(CAudioProcesser** chain);

// The codec table.
uint8_t YAudio_Codec_GetCount();

// Returns the length of the name, which is copied only when it fits with its terminator, or 0 for
// an index beyond the table.
uint32_t YAudio_Codec_GetInfo(uint8_t index, uint8_t* id, uint32_t* bitrate, wchar_t* name,
                              uint32_t nameCapacity);
BOOL YAudio_Codec_GetWaveFormat(uint8_t id, WAVEFORMATEX* format, uint32_t* pcmFrameBytes);

// The receiving side: a jitter buffer for each sender, mixed into 16-bit mono PCM. A rate whose
// resampling group to or from 16000 Hz is longer than the resampler takes at once, such as
// 44101 Hz, is refused with a message.
CAudioGroup* YAudio_Group_Create(const WAVEFORMATEX* output);
BOOL YAudio_Group_HasSource(CAudioGroup* group, uint32_t sourceId);

// The new sender's id, or 0.
uint32_t YAudio_Group_AddSource(CAudioGroup* group);
BOOL YAudio_Group_RemoveSource(CAudioGroup* group, uint32_t sourceId);

// Succeeds whenever the sender exists, even if it has no use for the packet. Packets of more than
// 64 KiB are dropped.
BOOL YAudio_Group_PutData(CAudioGroup* group, uint32_t sourceId, const uint8_t* packet,
                          uint32_t length);

// 80 leaves the samples as they are.
uint32_t YAudio_Group_GetVolume(CAudioGroup* group, uint32_t sourceId);

// Levels run from 0 to 100 and follow what GetData delivers. Asking for one switches its meter on.
void YAudio_Group_EnableEnergy(CAudioGroup* group, uint32_t sourceId, BOOL enable);
uint32_t YAudio_Group_GetEnergy(CAudioGroup* group, uint32_t sourceId);
uint32_t YAudio_Group_GetTotalEnergy(CAudioGroup* group);

// Fills `out` with the next `length` bytes of the mix, silence included, and returns `length`.
uint32_t YAudio_Group_GetData(CAudioGroup* group, uint8_t* out, uint32_t length);
void YAudio_Group_Destroy(CAudioGroup** group);

}  // namespace YAUDIOFILTER
