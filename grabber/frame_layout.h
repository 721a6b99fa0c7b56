// What the video source makes of a file's frames.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace ZaMedia {

// Every side here is positive and a multiple of 8.
struct FrameLayout {
  uint32_t sampleBytes = 0;  // Of a grabbed frame.
  int sourceStride = 0;
  bool topDown = false;  // RGB that must be turned to come out upright.

  BITMAPINFOHEADER input = {};      // The part of a grabbed frame that is used.
  BITMAPINFOHEADER converted = {};  // The same as planar 4:2:0.
  BITMAPINFOHEADER encoding = {};   // The same, or reduced.

  bool NeedsConversion() const { return input.biCompression != converted.biCompression; }
  bool NeedsResize() const { return encoding.biWidth != converted.biWidth; }
};

// The reduced size of a picture, not yet rounded; nothing for one that is small enough as it is.
std::optional<SIZE> ChooseResizeSize(int width, int height);

// Nothing when a side would be below 8, or the header's image size cannot hold its picture.
std::optional<FrameLayout> ChooseFrameLayout(const BITMAPINFOHEADER& grabbed, bool resize);

}  // namespace ZaMedia
