// G.722.1 behind the codec interfaces. Both take exactly one frame and leave `unSrcUsed` alone.
#pragma once

#include "audio/audio_codec.h"
#include "audio/g7221/g7221.h"

namespace YAUDIOFILTER {

class CG7221FixedEncoder : public IAudioEncoder {
 public:
  bool Init(const AudioCodecEntry* row) override;
  bool Encode(AudioCodecFrame* frame) override;
  void Uninit() override { state_.reset(); }

 private:
  Owned<G7221Encoder*, G7221Enc_Destroy> state_;
  uint32_t codedFrameBytes_ = 0;
};

class CG7221FixedDecoder : public IAudioDecoder {
 public:
  bool Init(const AudioCodecEntry* row) override;
  // The core finds bad frames by itself, so the flag is not used.
  bool Decode(AudioCodecFrame* frame, bool badFrame) override;
  void Uninit() override { state_.reset(); }

 private:
  Owned<G7221Decoder*, G7221Dec_Destroy> state_;
  uint32_t pcmFrameBytes_ = 0;
};

}  // namespace YAUDIOFILTER
