#include "video/coding/wmv9/wmv_settings.h"

#include "video/coding/wmv9/codec_object.h"
#include "video/coding/wmv9/errors.h"
#include "video/coding/wmv9/video_types.h"

namespace WMV9Codec {
namespace {

void WriteRateControl(PropertyWriter& properties, const WmvEncoderConfig& config) {
  const auto writeMode = [&](bool variable, int passes) {
    properties.Flag(L"_VBRENABLED", variable, kVbrRefused);
    properties.Number(L"_PASSESUSED", passes, kPassesRefused);
  };
  switch (config.rateMode) {
    case RateMode::kConstant:
      writeMode(false, 1);
      properties.Number(L"_RAVG", config.bitRate, kBitRateRefused);
      break;
    case RateMode::kTwoPassConstant:
      writeMode(false, 2);
      break;
    case RateMode::kQuality:
      writeMode(true, 1);
      properties.Number(L"_VBRQUALITY", config.quality, kQualityRefused);
      break;
    case RateMode::kTwoPassVariable:
      writeMode(true, 2);
      break;
    case RateMode::kTwoPassPeakConstrained:
      writeMode(true, 2);
      properties.Number(L"_RAVG", config.bitRate, kBitRateRefused);
      properties.Number(L"_RMAX", config.peakBitRate, kPeakBitRateRefused);
      properties.Number(L"_BMAX", config.peakBuffer, kPeakBufferRefused);
      break;
  }
}

const wchar_t* NameOf(DecoderComplexity complexity) {
  switch (complexity) {
    case DecoderComplexity::kMain:
      return L"MP";
    case DecoderComplexity::kSimple:
      return L"SP";
    case DecoderComplexity::kComplex:
      return L"CP";
  }
  return nullptr;
}

void WriteProfile(PropertyWriter& properties, const WmvEncoderConfig& config) {
  const wchar_t* const name = NameOf(config.decoderComplexity);
  if (!name) return properties.Fail(kUnknownDecoderComplexity);
  properties.Text(L"_DECODERCOMPLEXITYREQUESTED", name, kComplexityRefused);
  properties.Flag(L"_INTERLACEDCODINGENABLED", config.interlaced != 0, kInterlacingRefused);
}

}  // namespace

WmvEncoderConfig WithDefaults(WmvEncoderConfig config) {
  const auto fill = [](int32_t& value, int32_t fallback) {
    if (value < 1) value = fallback;
  };
  fill(config.bitRate, 300000);
  fill(config.keyDistanceMs, 8000);
  fill(config.crispness, 0);
  fill(config.videoWindowMs, 5000);
  fill(config.peakBitRate, 900000);
  fill(config.peakBuffer, 5000);
  fill(config.quality, 80);
  return config;
}

HRESULT SetVideoParams(const ComPtr<IMediaObject>& encoder, const WmvEncoderConfig& config) {
  PropertyWriter properties(encoder);
  WriteRateControl(properties, config);
  properties.Number(L"_VIDEOWINDOW", config.videoWindowMs, kVideoWindowRefused);
  if (IsVideoSubtype(config.subtype)) WriteProfile(properties, config);
  properties.Number(L"_COMPLEXITYEX", config.complexity, kComplexityRefused);
  properties.Number(L"_KEYDIST", config.keyDistanceMs, kKeyDistanceRefused);
  properties.Number(L"_CRISP", config.crispness, kCrispnessRefused);
  return properties.Result();
}

}  // namespace WMV9Codec
