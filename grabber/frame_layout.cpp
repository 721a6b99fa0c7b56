/*
 * Works out a frame's way from the grabbed header to the size for encoding: the input is cut to
 * sides that are multiples of 8, the converted format is derived from it, and the encoding format
 * may then be reduced. Each step starts from the format before it, so their order matters.
 */
#include "grabber/frame_layout.h"

#include <cstdlib>

#include "image/image_library.h"
#include "kzmedia/video_packet.h"
#include "platform/bitmap_format.h"

namespace ZaMedia {
namespace {

constexpr int kSideUnit = VideoPacketHeader::kSideUnit;
constexpr int kWidestUnreduced = 352;

// Rounds the sides down to what a packet header can describe. False when nothing is left.
bool SetSize(BITMAPINFOHEADER& format, int width, int height) {
  format.biWidth = width / kSideUnit * kSideUnit;
  format.biHeight = height / kSideUnit * kSideUnit;
  format.biSizeImage = static_cast<DWORD>(FrameBytes(format));
  return format.biWidth > 0 && format.biHeight > 0;
}

}  // namespace

std::optional<SIZE> ChooseResizeSize(int width, int height) {
  if (width <= kWidestUnreduced) return std::nullopt;
  // Each case gives less than the width it starts from, so FrameLayout::NeedsResize can compare
  // widths alone. 640x480 becomes 320x240; 1280x720 becomes 352x198, which SetSize cuts to
  // 352x192.
  const int reduced = width <= 480 ? 320 : width <= 720 ? width / 2 : kWidestUnreduced;
  return SIZE{reduced, static_cast<LONG>(int64_t{height} * reduced / width)};
}

std::optional<FrameLayout> ChooseFrameLayout(const BITMAPINFOHEADER& grabbed, bool resize) {
  const uint64_t frameBytes = FrameBytes(grabbed);
  if (frameBytes == 0 || frameBytes > INT32_MAX) return std::nullopt;
  const int rows = std::abs(grabbed.biHeight);

  FrameLayout layout;
  // An uncompressed format may leave its image size at 0.
  layout.sampleBytes = grabbed.biSizeImage != 0 ? grabbed.biSizeImage : frameBytes;
  // Taken from the sample size so that padding counts: an RGB24 row of 322 pixels has 966 bytes of
  // colour, but 232,320 / 240 rows = 968.
  layout.sourceStride = static_cast<int>(layout.sampleBytes / rows);
  layout.topDown = IsRgb(grabbed.biCompression) && grabbed.biHeight < 0;

  layout.input = grabbed;
  if (!SetSize(layout.input, grabbed.biWidth, rows)) return std::nullopt;
  if (layout.sourceStride < RowBytes(layout.input)) return std::nullopt;
  YImageFilter::ImgFormat_IsPlanar420(&layout.input, &layout.converted);

  layout.encoding = layout.converted;
  const auto reduced = ChooseResizeSize(layout.input.biWidth, layout.input.biHeight);
  if (resize && reduced && !SetSize(layout.encoding, reduced->cx, reduced->cy)) return std::nullopt;
  return layout;
}

}  // namespace ZaMedia
