#include "video/coding/wmv9_encoder.h"

#include <objbase.h>

#include <algorithm>

#include "video/coding/picture_bytes.h"
#include "video/coding/wmv9_color_code.h"

namespace YVideo {

using namespace WMV9Codec;

namespace {

constexpr int kDefaultFrameRate = 15;

WmvEncoderConfig ConfigFor(const BITMAPINFOHEADER& format, const EncoderParams& settings) {
  const int frameRate = settings.FrameRate < 1 ? kDefaultFrameRate : settings.FrameRate;
  const int64_t keyDistanceMs = int64_t{settings.KeyFrameInterval} * 1000 / frameRate;
  WmvEncoderConfig config;
  config.subtype = kSubtypeWmv3;
  config.rateMode =
      settings.Mode == kModeConstantBitrate ? RateMode::kConstant : RateMode::kQuality;
  config.colorCode = EncoderColorCode(format);
  config.width = format.biWidth;
  config.height = format.biHeight;
  config.frameRate = frameRate;
  config.bitRate = settings.Bitrate;
  config.keyDistanceMs = static_cast<int32_t>(std::clamp<int64_t>(keyDistanceMs, 0, INT32_MAX));
  config.crispness = settings.Crispness;
  config.quality = settings.VBRQuality;
  return config;
}

}  // namespace

CVideoEncoderWMV9::~CVideoEncoderWMV9() { EndCompress(); }

int CVideoEncoderWMV9::StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) {
  EndCompress();
  format_ = *input;
  EncoderParams steered = *settings;
  if (EncoderColorCode(format_) == ColorCode::kUnknown || steered.Mode < kModeQuality ||
      steered.Mode > kModeAverageBitrate || !averageBitrate_.Start(format_, steered)) {
    return 0;
  }
  if (comThreadId_ == 0 && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    comThreadId_ = GetCurrentThreadId();
  }
  config_ = ConfigFor(format_, steered);
  encoder_.reset(WMVEnc_Create(&config_));
  return encoder_ != nullptr;
}

int CVideoEncoderWMV9::Compress(VideoCodecFrame* frame) {
  if (!encoder_) {
    frame->outputLength = 0;
    return 0;
  }
  int result = kWmvFailed;
  uint32_t length = std::min<uint64_t>(PictureBytes(format_), frame->outputLength);
  if (!averageBitrate_.ShouldSkip()) {
    result = WMVEnc_Encode(encoder_.get(), frame->input, frame->inputLength, frame->output, &length,
                           frame->keyFrame, /*framing=*/1);
  }
  frame->keyFrame = result == kWmvKeyFrame;
  frame->outputLength = result == kWmvFailed ? 0 : length;
  if (const auto quality = averageBitrate_.Count(frame->outputLength, config_.quality)) {
    ChangeQuality(*quality);
  }
  return result != kWmvFailed;
}

// The codec object takes its settings only when it is created.
void CVideoEncoderWMV9::ChangeQuality(int quality) {
  encoder_.reset();
  config_.quality = quality;
  encoder_.reset(WMVEnc_Create(&config_));
  averageBitrate_.LogChange(encoder_ != nullptr, quality);
}

void CVideoEncoderWMV9::EndCompress() {
  encoder_.reset();
  averageBitrate_.End();
  if (comThreadId_ == GetCurrentThreadId()) {
    CoUninitialize();
    comThreadId_ = 0;
  }
}

}  // namespace YVideo
