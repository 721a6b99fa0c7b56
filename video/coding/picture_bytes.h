#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/bitmap_format.h"

namespace YVideo {

// The format's image size, unless that is too small: it may be 0, or leave out the padding of RGB
// rows.
constexpr uint64_t PictureBytes(const BITMAPINFOHEADER& format) {
  return std::max<uint64_t>(format.biSizeImage, FrameBytes(format));
}

}  // namespace YVideo
