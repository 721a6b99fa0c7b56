#include "video/display/backends/backend_support.h"

#include <cstring>

#include "platform/bitmap_format.h"

namespace YVideo {
namespace {

void CopyRows(const uint8_t* from, int fromStride, uint8_t* to, int toStride, int rowBytes,
              int rows) {
  for (int row = 0; row < rows; ++row) {
    std::memcpy(to + row * toStride, from + row * fromStride, rowBytes);
  }
}

}  // namespace

void CopyToSurface(const BITMAPINFOHEADER& format, const uint8_t* picture, int stride,
                   void* surface, int pitch) {
  auto* const lines = static_cast<uint8_t*>(surface);
  const int height = format.biHeight;
  const int rowBytes = format.biBitCount / 8 * format.biWidth;
  if (IsRgb(format.biCompression)) {
    CopyRows(picture + (height - 1) * stride, -stride, lines, pitch, rowBytes, height);
    return;
  }
  CopyRows(picture, stride, lines, pitch, rowBytes, height);
  if (IsPlanar420(format.biCompression)) {
    // The two chroma planes, of half the height each, follow one another on both sides.
    CopyRows(picture + height * stride, stride / 2, lines + height * pitch, pitch / 2, rowBytes / 2,
             height / 2 * 2);
  }
}

}  // namespace YVideo
