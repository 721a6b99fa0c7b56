#include "video/coding/divx_encoder.h"

#include <algorithm>
#include <utility>

#include "platform/bitmap_format.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

constexpr int kDefaultBitrate = 128000;
constexpr int kHighestEffort = 5;

DivxEncoderSettings DivxSettingsFor(const EncoderParams& params) {
  DivxEncoderSettings settings = {};
  settings.constantQuantizer = params.Mode == kModeQuality || params.Mode == kModeAverageBitrate;
  settings.bitrate = params.Bitrate < 1 ? kDefaultBitrate : params.Bitrate;
  settings.quantizer = std::clamp(32 - params.VBRQuality * 31.0 / 100, 1.0, 31.0);
  settings.frameRate = params.FrameRate;
  settings.frameRateBase = 1;
  settings.keyFrameInterval = params.KeyFrameInterval;
  settings.effort = kHighestEffort;
  return settings;
}

}  // namespace

CVideoEncoderDivX::~CVideoEncoderDivX() { EndCompress(); }

int CVideoEncoderDivX::StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) {
  EndCompress();
  const DivxFunction encore = g_divxConfig.Encore();
  if (!encore) return 0;
  format_ = *input;
  settings_ = DivxSettingsFor(*settings);
  return encore(&handle_, kEncoreCreate, &format_, &settings_) == 0;
}

int CVideoEncoderDivX::Compress(VideoCodecFrame* frame) {
  if (!handle_ || std::min(frame->inputLength, frame->outputLength) < FrameBytes(format_)) return 0;
  DivxEncoderFrame call = {frame->input, frame->output, 0, 0};
  DivxEncoderResult result = {};
  if (g_divxConfig.Encore()(handle_, kEncoreEncode, &call, &result) != 0) return 0;
  frame->keyFrame = result.frameType == 'I';
  frame->outputLength = call.producedLength;
  return 1;
}

void CVideoEncoderDivX::EndCompress() {
  if (!handle_) return;
  g_divxConfig.Encore()(std::exchange(handle_, nullptr), kEncoreRelease, nullptr, nullptr);
}

}  // namespace YVideo
