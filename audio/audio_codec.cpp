/*
 * Creates encoders and decoders from rows of the codec table and forwards calls to them, refusing
 * null handles and frames. Create picks the class by the row's id and hands the object out only
 * after its Init has accepted the row; otherwise the object is freed here. What it hands out is
 * released through the matching Destroy function.
 */
#include "audio/audio_codec.h"

#include <memory>
#include <new>

#include "audio/amrwb_codec.h"
#include "audio/g7221_codec.h"

namespace YAUDIOFILTER {
namespace {

template <typename Interface, typename G7221, typename AmrWb>
Interface* Create(const AudioCodecEntry* row) {
  if (!row) return nullptr;
  std::unique_ptr<Interface> codec;
  // The choice rests on the order of the ids: those up to this one get G.722.1, and any higher one
  // in the table gets AMR-WB.
  if (row->id <= kAudioCodecG7221_32000) {
    codec.reset(new (std::nothrow) G7221);
  } else {
    codec.reset(new (std::nothrow) AmrWb);
  }
  return codec && codec->Init(row) ? codec.release() : nullptr;
}

template <typename Interface>
void Destroy(Interface* codec) {
  if (codec) codec->Uninit();
  delete codec;
}

}  // namespace

IAudioEncoder* AudioEnc_Create(uint8_t id, uint32_t sampleRate, uint32_t bitsPerSample,
                               uint32_t channels) {
  const AudioCodecEntry* const row = AudioCodec_GetEntry(id);
  if (!row || row->sampleRate != sampleRate || row->bitsPerSample != bitsPerSample ||
      row->channels != channels) {
    return nullptr;
  }
  return Create<IAudioEncoder, CG7221FixedEncoder, CAMRWBEncoder>(row);
}

bool AudioEnc_Encode(IAudioEncoder* encoder, AudioCodecFrame* frame) {
  return encoder && frame && encoder->Encode(frame);
}

void AudioEnc_Destroy(IAudioEncoder* encoder) { Destroy(encoder); }

IAudioDecoder* AudioDec_Create(uint8_t id) {
  return Create<IAudioDecoder, CG7221FixedDecoder, CAMRWBDecoder>(AudioCodec_GetEntry(id));
}

bool AudioDec_Decode(IAudioDecoder* decoder, AudioCodecFrame* frame, bool badFrame) {
  return decoder && frame && decoder->Decode(frame, badFrame);
}

void AudioDec_Destroy(IAudioDecoder* decoder) { Destroy(decoder); }

}  // namespace YAUDIOFILTER
