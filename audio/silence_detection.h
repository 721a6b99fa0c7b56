#pragma once

#include <webrtc_vad.h>

#include <cstdint>

#include "platform/owned.h"

namespace YAUDIOFILTER {

class CSilenceDetection {
 public:
  virtual ~CSilenceDetection() = default;
  virtual bool Init(uint32_t frameSamples, uint32_t sampleRate) = 0;
  virtual void Uninit() = 0;
  virtual bool IsSilence(const int16_t* samples, int32_t count) = 0;
};

// Reports silence from the fiftieth frame in a row without speech. A frame that the detector
// cannot judge counts as speech.
class CSilenceDetectionWebRTC : public CSilenceDetection {
 public:
  bool Init(uint32_t frameSamples, uint32_t sampleRate) override;
  void Uninit() override { detector_.reset(); }
  bool IsSilence(const int16_t* samples, int32_t count) override;

 private:
  Owned<VadInst*, WebRtcVad_Free> detector_;
  int32_t quietFrames_ = 0;
  uint32_t sampleRate_ = 16000;
};

}  // namespace YAUDIOFILTER
