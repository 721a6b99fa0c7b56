#include "video/capture/sample_length.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bitmap_format.h"

namespace YVideo {

int CapturedStride(const BITMAPINFOHEADER& format) {
  const int padded = RowBytes(format);
  const int tight = StoredBitCount(format) / 8 * format.biWidth;
  const uint64_t imageSize = format.biSizeImage != 0 ? format.biSizeImage : FrameBytes(format);
  const uint64_t rows = std::llabs(format.biHeight);
  return imageSize >= uint64_t{static_cast<uint32_t>(padded)} * rows ? padded : tight;
}

SampleLengths CapturedSampleLengths(const BITMAPINFOHEADER& format) {
  // Only RGB rows can be read at a stride other than that of the picture's own size.
  const uint64_t rows = std::llabs(format.biHeight);
  const uint64_t picture =
      IsRgb(format.biCompression)
          ? uint64_t{static_cast<uint32_t>(std::max(CapturedStride(format), 0))} * rows
          : FrameBytes(format);
  if (picture > UINT32_MAX) return {UINT32_MAX, 0};
  const auto least = static_cast<uint32_t>(picture);
  return {least, std::max<uint32_t>(least, format.biSizeImage)};
}

}  // namespace YVideo
