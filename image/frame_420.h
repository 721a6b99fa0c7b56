// What the filters share about the planar 4:2:0 frames that they work on.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "image/color_space.h"

namespace YImageFilter {

// The planes of a frame in one buffer, in the order of memory.
struct Frame420 {
  Frame420(uint8_t* frame, int height, int lumaStride)
      : planes{frame, frame + ptrdiff_t{height} * lumaStride,
               frame + int64_t{height} * lumaStride * 5 / 4},
        strides{lumaStride, lumaStride / 2, lumaStride / 2} {}

  uint8_t* planes[kMaxPlanes];
  int strides[kMaxPlanes];
};

// Whether there is a picture to work on, with room for its rows.
constexpr bool HasPicture(const BITMAPINFOHEADER& format, const uint8_t* frame, int lumaStride) {
  return frame && format.biWidth > 0 && format.biHeight > 0 && lumaStride >= format.biWidth;
}

// Whether `size` is the image size of the format, and that is enough for its pixels.
constexpr bool IsImageSize(const BITMAPINFOHEADER& format, int size) {
  return static_cast<DWORD>(size) == format.biSizeImage &&
         size >= int64_t{format.biWidth} * format.biHeight * 3 / 2;
}

}  // namespace YImageFilter
