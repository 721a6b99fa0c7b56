#include "video/coding/wmv9/video_types.h"

#include <dshow.h>
#include <dvdmedia.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/bitmap_format.h"
#include "platform/wide_text.h"
#include "video/coding/wmv9/codec_object.h"
#include "video/coding/wmv9/codec_private_data.h"
#include "video/coding/wmv9/errors.h"

namespace WMV9Codec {
namespace {

// Keeps the size of every picture and buffer within 31 bits.
constexpr int kMaxSide = 16384;
constexpr double kTicksPerSecond = 10'000'000;
constexpr WORD kCompressedBitCount = 24;

struct ColorFormat {
  GUID subtype;
  WORD bitCount;
  // In the encoder's input type, and in the output types that the decoder lists.
  DWORD inputCompression;
  DWORD outputCompression;
};

ColorFormat Yuv(const char (&name)[5], WORD bitCount) {
  const DWORD fourCc = FourCc(name);
  return {SubtypeOf(fourCc), bitCount, fourCc, fourCc};
}

ColorFormat Rgb(REFGUID subtype, WORD bitCount) {
  return {subtype, bitCount, BI_RGB, bitCount == 16 ? DWORD{BI_BITFIELDS} : DWORD{BI_RGB}};
}

std::optional<ColorFormat> FormatOf(ColorCode code) {
  // clang-format off
  switch (code) {
    case ColorCode::kIyuv:   return Yuv("IYUV", 12);
    case ColorCode::kI420:   return Yuv("I420", 12);
    case ColorCode::kYv12:   return Yuv("YV12", 12);
    case ColorCode::kYuy2:   return Yuv("YUY2", 16);
    case ColorCode::kYuyv:   return Yuv("YUYV", 16);
    case ColorCode::kUyvy:   return Yuv("UYVY", 16);
    case ColorCode::kYvyu:   return Yuv("YVYU", 16);
    case ColorCode::kYvu9:   return Yuv("YVU9", 9);
    case ColorCode::kRgb8:   return Rgb(MEDIASUBTYPE_RGB8, 8);
    case ColorCode::kRgb555: return Rgb(MEDIASUBTYPE_RGB555, 16);
    case ColorCode::kRgb565: return Rgb(MEDIASUBTYPE_RGB565, 16);
    case ColorCode::kRgb24:  return Rgb(MEDIASUBTYPE_RGB24, 24);
    case ColorCode::kRgb32:  return Rgb(MEDIASUBTYPE_RGB32, 32);
    default:                 return std::nullopt;
  }
  // clang-format on
}

bool IsValidSide(int side) { return side >= 1 && side <= kMaxSide; }

// A value that is not negative, truncated, and held to 32 bits.
DWORD Saturated(double value) {
  return static_cast<DWORD>(std::min<double>(value, std::numeric_limits<DWORD>::max()));
}

VIDEOINFOHEADER MakeVideoInfo(int width, int height, WORD bitCount, DWORD compression,
                              DWORD imageSize) {
  VIDEOINFOHEADER info = {};
  info.rcSource = info.rcTarget = {0, 0, width, height};
  info.bmiHeader = MakeBitmapFormat(compression, bitCount, width, height);
  info.bmiHeader.biSizeImage = imageSize;
  return info;
}

std::optional<VIDEOINFOHEADER> VideoInfoOf(const DmoMediaType& type) {
  if (const auto* info = type.FormatAs<VIDEOINFOHEADER>(FORMAT_VideoInfo)) return *info;
  const auto* info2 = type.FormatAs<VIDEOINFOHEADER2>(FORMAT_VideoInfo2);
  if (!info2) return std::nullopt;
  VIDEOINFOHEADER info = {};
  info.rcSource = info2->rcSource;
  info.rcTarget = info2->rcTarget;
  info.AvgTimePerFrame = info2->AvgTimePerFrame;
  info.bmiHeader = info2->bmiHeader;
  return info;
}

HRESULT SetFormatWithPrivateData(VIDEOINFOHEADER info, std::span<const uint8_t> privateData,
                                 DmoMediaType* type) {
  info.bmiHeader.biSize += static_cast<DWORD>(privateData.size());
  return type->SetFormat(FORMAT_VideoInfo, info, privateData);
}

HRESULT ReadPrivateData(const ComPtr<IMediaObject>& encoder, DmoMediaType* partialType,
                        YBASELIB::YFlexBuffer* privateData) {
  const auto source = encoder.As<IWMCodecPrivateData>(IID_IWMCodecPrivateData);
  if (!source) return kNoPrivateDataInterface;
  if (FAILED(source->SetPartialOutputType(partialType))) return kPartialTypeRefused;

  ULONG size = 0;
  if (FAILED(source->GetPrivateData(nullptr, &size))) return kPrivateDataSizeUnreadable;
  if (!privateData->Reserve(size)) return E_OUTOFMEMORY;
  ULONG written = size;
  if (size > 0 && FAILED(source->GetPrivateData(privateData->GetPtr(), &written))) {
    return kPrivateDataUnreadable;
  }
  privateData->SetDataLen(std::min(size, written));
  return S_OK;
}

}  // namespace

bool IsVideoSubtype(REFGUID subtype) {
  return subtype == kSubtypeWmv1 || subtype == kSubtypeWmv2 || subtype == kSubtypeWmv3;
}

bool IsScreenSubtype(REFGUID subtype) { return subtype == kSubtypeMss1 || subtype == kSubtypeMss2; }

HRESULT MakeVideoInputType(const WmvEncoderConfig& config, DmoMediaType* type) {
  const std::optional<ColorFormat> format = FormatOf(config.colorCode);
  if (!format) {
    PrintWide(L"Unknown input colorspace %d.\n", static_cast<int>(config.colorCode));
    return E_INVALIDARG;
  }
  if (!IsValidSide(config.width) || !IsValidSide(config.height) || !(config.frameRate > 0)) {
    return E_INVALIDARG;
  }

  const DWORD stride = PaddedRowBytes(config.width, format->bitCount);
  const DWORD imageSize = stride * config.height;
  VIDEOINFOHEADER info = MakeVideoInfo(config.width, config.height, format->bitCount,
                                       format->inputCompression, imageSize);
  info.dwBitRate = Saturated(imageSize * config.frameRate * 8);
  info.AvgTimePerFrame = Saturated(kTicksPerSecond / config.frameRate);

  type->Reset();
  type->majortype = MEDIATYPE_Video;
  type->subtype = format->subtype;
  type->bFixedSizeSamples = TRUE;
  type->lSampleSize = imageSize;
  const HRESULT result = type->SetFormat(FORMAT_VideoInfo, info);
  if (FAILED(result)) PrintWide(L"CoTaskMemAlloc failed.\n");
  return result;
}

HRESULT MakeVideoOutputType(const ComPtr<IMediaObject>& encoder, const WmvEncoderConfig& config,
                            const DmoMediaType& inputType, DmoMediaType* type,
                            YBASELIB::YFlexBuffer* privateData) {
  std::optional<VIDEOINFOHEADER> info = VideoInfoOf(inputType);
  if (!info) return kInputTypeIsNotVideo;

  const bool isKnown = IsVideoSubtype(config.subtype) || IsScreenSubtype(config.subtype);
  type->Reset();
  type->majortype = MEDIATYPE_Video;
  type->subtype = isKnown ? config.subtype : kSubtypeWmv1;
  type->bTemporalCompression = TRUE;

  BITMAPINFOHEADER& bitmap = info->bmiHeader;
  info->dwBitRate = config.bitRate;
  info->dwBitErrorRate = 0;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = kCompressedBitCount;
  bitmap.biCompression = type->subtype.Data1;
  HRESULT result = type->SetFormat(FORMAT_VideoInfo, *info);
  if (SUCCEEDED(result)) result = ReadPrivateData(encoder, type, privateData);
  if (FAILED(result)) return result;

  bitmap.biXPelsPerMeter = bitmap.biYPelsPerMeter = 0;
  bitmap.biClrUsed = bitmap.biClrImportant = 0;
  return SetFormatWithPrivateData(*info, DataOf(*privateData), type);
}

HRESULT MakeDecoderInputType(const WmvDecoderConfig& config, std::span<const uint8_t> privateData,
                             DmoMediaType* type) {
  const auto imageSize = static_cast<DWORD>(int64_t{config.width} * config.height * 3 / 2);
  type->Reset();
  type->majortype = MEDIATYPE_Video;
  type->subtype = config.subtype;
  return SetFormatWithPrivateData(MakeVideoInfo(config.width, config.height, kCompressedBitCount,
                                                config.subtype.Data1, imageSize),
                                  privateData, type);
}

HRESULT FindDecoderOutputType(IMediaObject& decoder, ColorCode colorCode, DmoMediaType* type) {
  const std::optional<ColorFormat> format = FormatOf(colorCode);
  if (!format) return kNoVideoOutputType;
  for (DWORD index = 0;; ++index) {
    const HRESULT result = decoder.GetOutputType(kStream, index, type->Put());
    if (FAILED(result)) return result == kNoMoreTypes ? kNoVideoOutputType : result;
    const auto* info = type->FormatAs<VIDEOINFOHEADER>(FORMAT_VideoInfo);
    if (!info) return kOutputTypeIsNotVideo;
    if (info->bmiHeader.biCompression == format->outputCompression &&
        info->bmiHeader.biBitCount == format->bitCount) {
      return S_OK;
    }
  }
}

}  // namespace WMV9Codec
