// AMR-WB behind the codec interfaces. Frames are in storage format, with their one-byte header.
#pragma once

#include <memory>

#include "audio/audio_codec.h"

namespace YAUDIOFILTER {

class CAmrWbEncInstance {
 public:
  CAmrWbEncInstance();
  virtual ~CAmrWbEncInstance() = default;

  bool HasState() const { return state_ != nullptr; }
  // Encodes 320 samples and returns the bytes written.
  int Encode(int mode, const int16_t* speech, uint8_t* out, bool dtx);

 private:
  const std::unique_ptr<void, void (*)(void*)> state_;
};

class CAmrWbDecInstance {
 public:
  CAmrWbDecInstance();
  virtual ~CAmrWbDecInstance() = default;

  bool HasState() const { return state_ != nullptr; }
  // Reads as many bytes as the frame's header announces but at least 2, and writes 320 samples.
  void Decode(const uint8_t* bits, int16_t* synth, bool badFrame);

 private:
  const std::unique_ptr<void, void (*)(void*)> state_;
};

class CAMRWBEncoder : public IAudioEncoder {
 public:
  bool Init(const AudioCodecEntry* row) override;
  // Encodes the first frame of the source.
  bool Encode(AudioCodecFrame* frame) override;
  void Uninit() override { instance_.reset(); }

 private:
  std::unique_ptr<CAmrWbEncInstance> instance_;
  int mode_ = 0;
};

class CAMRWBDecoder : public IAudioDecoder {
 public:
  bool Init(const AudioCodecEntry* row) override;
  // Decodes any mode, but refuses a reserved frame type and a frame shorter than its type.
  bool Decode(AudioCodecFrame* frame, bool badFrame) override;
  void Uninit() override { instance_.reset(); }

 private:
  std::unique_ptr<CAmrWbDecInstance> instance_;
};

}  // namespace YAUDIOFILTER
