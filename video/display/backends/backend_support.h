// What the back-ends share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "video/coding/video_coding.h"

namespace YVideo {

// Whether a platform call worked. A failure is logged: `message` is given the arguments and then
// the result, which it need not print.
template <typename... Arguments>
bool Check(HRESULT result, const wchar_t* message, Arguments... arguments) {
  if (FAILED(result)) VideoLog(message, arguments..., result);
  return SUCCEEDED(result);
}

// Copies a picture into a locked surface, whose first line is always the top one.
void CopyToSurface(const BITMAPINFOHEADER& format, const uint8_t* picture, int stride,
                   void* surface, int pitch);

}  // namespace YVideo
