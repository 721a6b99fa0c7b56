/*
 * Passes each frame to the WebRTC voice detector and reports silence only after a long enough run
 * of quiet frames. Until Init has succeeded, no frame is silence.
 */
#include "audio/silence_detection.h"

#include <algorithm>

namespace YAUDIOFILTER {
namespace {

constexpr int kMostAggressiveMode = 3;
constexpr int kNotSpeech = 0;
constexpr int32_t kQuietFramesForSilence = 50;

}  // namespace

bool CSilenceDetectionWebRTC::Init(uint32_t /*frameSamples*/, uint32_t sampleRate) {
  detector_.reset(WebRtcVad_Create());
  if (!detector_) return false;
  WebRtcVad_Init(detector_.get());
  WebRtcVad_set_mode(detector_.get(), kMostAggressiveMode);
  quietFrames_ = 0;
  sampleRate_ = sampleRate;
  return true;
}

bool CSilenceDetectionWebRTC::IsSilence(const int16_t* samples, int32_t count) {
  if (!detector_) return false;
  const bool quiet = WebRtcVad_Process(detector_.get(), sampleRate_, samples, count) == kNotSpeech;
  // The count stops at 50, so it cannot overflow in a long silence; one frame of speech sends it
  // back to 0.
  quietFrames_ = quiet ? std::min(quietFrames_ + 1, kQuietFramesForSilence) : 0;
  return quietFrames_ == kQuietFramesForSilence;
}

}  // namespace YAUDIOFILTER
