#pragma once

#include <windows.h>

namespace YImageFilter {

// "YV12", "I420" or "IYUV". For `out`, see ImgFormat_IsPlanar420.
bool ImgIsPlanar420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out = nullptr);

bool ImgIsSupportedFormat(const BITMAPINFOHEADER* header);

}  // namespace YImageFilter
