#include "video/coding/plugin_encoder.h"

#include <utility>

#include "platform/bitmap_format.h"
#include "video/coding/codec_configs.h"

namespace YVideo {

CVideoEncoderX264::CVideoEncoderX264()
    : CVideoPluginEncoder(g_h264Config.Table(),
                          {.name = L"X264", .abrTable = kH264AbrTable, .convertsToI420 = true}) {}

CVideoEncoderVP8::CVideoEncoderVP8()
    : CVideoPluginEncoder(g_vp8Config.Vp8Table(), {.name = L"VP8", .abrTable = kVpxAbrTable}) {}

CVideoEncoderVP9::CVideoEncoderVP9()
    : CVideoPluginEncoder(g_vp8Config.Vp9Table(), {.name = L"VP9", .abrTable = kVpxAbrTable}) {}

CVideoEncoderXvid::CVideoEncoderXvid()
    : CVideoPluginEncoder(g_xvidConfig.Table(),
                          {.name = L"Xvid", .abrTable = kXvidAbrTable, .reopensForQuality = true}) {
}

CVideoPluginEncoder::CVideoPluginEncoder(const VideoCodecTable& table, const Traits& traits)
    : table_(table), traits_(traits), averageBitrate_(traits.name, traits.abrTable) {}

CVideoPluginEncoder::~CVideoPluginEncoder() { EndCompress(); }

int CVideoPluginEncoder::StartCompress(const BITMAPINFOHEADER* input,
                                       const EncoderParams* settings) {
  EndCompress();
  if (!table_.OpenEncoder || !table_.EncodeFrame || !table_.CloseEncoder) return 0;
  format_ = *input;
  settings_ = *settings;
  if (!averageBitrate_.Start(format_, settings_)) return 0;

  BITMAPINFOHEADER pluginFormat = format_;
  if (traits_.convertsToI420 && !IsPlanar420(format_.biCompression)) {
    pluginFormat = I420Format(format_.biWidth, format_.biHeight);
    pluginFormat.biPlanes = 0;
    converter_ = FrameConverter::Create(format_, pluginFormat, FrameConverter::Direction::kToI420);
    if (!converter_) return 0;
  }
  handle_ = table_.OpenEncoder(&settings_, &pluginFormat);
  return handle_ != nullptr;
}

int CVideoPluginEncoder::Compress(VideoCodecFrame* frame) {
  const int result = handle_ && !averageBitrate_.ShouldSkip() ? Encode(*frame) : 0;
  if (!result) frame->outputLength = 0;
  if (const auto quality = averageBitrate_.Count(frame->outputLength, settings_.VBRQuality)) {
    ChangeQuality(*quality);
  }
  return result;
}

int CVideoPluginEncoder::Encode(VideoCodecFrame& frame) {
  if (converter_) {
    if (frame.inputLength < FrameBytes(format_) || !converter_->ConvertFrom(frame.input)) return 0;
    frame.input = converter_->Picture();
    frame.inputLength = converter_->PictureSize();
  }
  return table_.EncodeFrame(handle_, &frame);
}

void CVideoPluginEncoder::ChangeQuality(int quality) {
  if (!handle_ || !(traits_.reopensForQuality || table_.ControlEncoder)) return;
  settings_.VBRQuality = quality;
  if (traits_.reopensForQuality) {
    table_.CloseEncoder(handle_);
    handle_ = table_.OpenEncoder(&settings_, &format_);
    averageBitrate_.LogChange(handle_ != nullptr, quality);
  } else {
    // Plug-ins are told twice, and the second answer counts.
    table_.ControlEncoder(handle_, &settings_);
    averageBitrate_.LogChange(table_.ControlEncoder(handle_, &settings_) != 0, quality);
  }
}

void CVideoPluginEncoder::EndCompress() {
  if (handle_) table_.CloseEncoder(std::exchange(handle_, nullptr));
  averageBitrate_.End();
  converter_.reset();
}

}  // namespace YVideo
