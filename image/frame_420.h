// What the filters share about the planar 4:2:0 frames that they work on.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "image/color_space.h"
#include "image/plane_extent.h"

namespace YImageFilter {

// Where the two chroma planes of a frame in one buffer start, in the order of memory. The products
// are 64 bits wide so that no stride wraps them; a frame that fits its buffer keeps them small.
constexpr std::array<int64_t, 2> ChromaOffsets(int height, int lumaStride) {
  const int64_t lumaBytes = int64_t{height} * lumaStride;
  return {lumaBytes, lumaBytes * 5 / 4};
}

// The bytes of each plane that the filters read and write: the luma, and chroma planes of half the
// width, half the height and half the stride.
constexpr std::array<PlaneExtent, 3> Extents420(int width, int height, int lumaStride) {
  const auto [first, second] = ChromaOffsets(height, lumaStride);
  const int chromaStride = lumaStride / 2;
  return {{{0, lumaStride, width, height},
           {first, chromaStride, width >> 1, height >> 1},
           {second, chromaStride, width >> 1, height >> 1}}};
}

// The planes of a frame in one buffer, in the order of memory. Where the buffer's size is known,
// ask PictureFits first: the plane pointers of a frame that does not fit could lie anywhere.
struct Frame420 {
  Frame420(uint8_t* frame, int height, int lumaStride)
      : Frame420(frame, ChromaOffsets(height, lumaStride), lumaStride) {}

  uint8_t* planes[kMaxPlanes];
  int strides[kMaxPlanes];

 private:
  Frame420(uint8_t* frame, std::array<int64_t, 2> chroma, int lumaStride)
      : planes{frame, frame + chroma[0], frame + chroma[1]},
        strides{lumaStride, lumaStride / 2, lumaStride / 2} {}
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

// Whether `size` bytes hold the picture of the format at the stride, every plane of it.
constexpr bool PictureFits(const BITMAPINFOHEADER& format, int size, int lumaStride) {
  return FitsIn(Extents420(format.biWidth, format.biHeight, lumaStride), size);
}

}  // namespace YImageFilter
