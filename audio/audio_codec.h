// One frame at a time through any codec of the table. With too little room in `pDst` a call fails
// and writes nothing; to a decoder, `unDstSize` 0 promises room for a frame.
#pragma once

#include <cstdint>

#include "audio/audio_library.h"
#include "audio/codec_table.h"
#include "platform/owned.h"

namespace YAUDIOFILTER {

class IAudioEncoder {
 public:
  virtual ~IAudioEncoder() = default;
  virtual bool Init(const AudioCodecEntry* row) = 0;
  virtual bool Encode(AudioCodecFrame* frame) = 0;
  virtual void Uninit() = 0;
};

class IAudioDecoder {
 public:
  virtual ~IAudioDecoder() = default;
  virtual bool Init(const AudioCodecEntry* row) = 0;
  virtual bool Decode(AudioCodecFrame* frame, bool badFrame) = 0;
  virtual void Uninit() = 0;
};

// Null unless the PCM format is the codec's own.
IAudioEncoder* AudioEnc_Create(uint8_t id, uint32_t sampleRate, uint32_t bitsPerSample,
                               uint32_t channels);
bool AudioEnc_Encode(IAudioEncoder* encoder, AudioCodecFrame* frame);
void AudioEnc_Destroy(IAudioEncoder* encoder);

IAudioDecoder* AudioDec_Create(uint8_t id);
bool AudioDec_Decode(IAudioDecoder* decoder, AudioCodecFrame* frame, bool badFrame);
void AudioDec_Destroy(IAudioDecoder* decoder);

using OwnedEncoder = Owned<IAudioEncoder*, AudioEnc_Destroy>;
using OwnedDecoder = Owned<IAudioDecoder*, AudioDec_Destroy>;

// For the decoders.
inline bool HasRoomToDecode(const AudioCodecFrame& frame, uint32_t pcmFrameBytes) {
  return frame.unDstSize == 0 || frame.unDstSize >= pcmFrameBytes;
}

}  // namespace YAUDIOFILTER
