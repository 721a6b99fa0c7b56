#pragma once

#include <windows.h>

#include "platform/bitmap_format.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace YVideo {

// The formats that the Windows Media encoder and decoder classes both take.
constexpr WMV9Codec::ColorCode SharedColorCode(const BITMAPINFOHEADER& format) {
  using enum WMV9Codec::ColorCode;
  switch (format.biCompression) {
    case FourCc("IYUV"):
      return kIyuv;
    case FourCc("I420"):
      return kI420;
    case FourCc("YV12"):
      return kYv12;
    case FourCc("YUY2"):
      return kYuy2;
    case FourCc("YUYV"):
      return kYuyv;
    case FourCc("YVYU"):
      return kYvyu;
    case BI_RGB:
      if (format.biBitCount == 16) return kRgb555;
      if (format.biBitCount == 24) return kRgb24;
      return format.biBitCount == 32 ? kRgb32 : kUnknown;
    default:
      return kUnknown;
  }
}

constexpr WMV9Codec::ColorCode EncoderColorCode(const BITMAPINFOHEADER& input) {
  return input.biCompression == FourCc("UYVY") ? WMV9Codec::ColorCode::kUyvy
                                               : SharedColorCode(input);
}

constexpr WMV9Codec::ColorCode DecoderColorCode(const BITMAPINFOHEADER& output) {
  return output.biCompression == BI_BITFIELDS ? WMV9Codec::ColorCode::kRgb565
                                              : SharedColorCode(output);
}

}  // namespace YVideo
