#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/bitmap_format.h"

namespace CodecKit {

// Where the planes Y, U and V (0, 1, 2) lie in a planar 4:2:0 frame that is one buffer.
struct FrameLayout {
  static constexpr int kMaxSide = 4096;

  // Nothing for any other format, and for an odd side, whose chroma such a buffer cannot hold.
  static std::optional<FrameLayout> Of(const BITMAPINFOHEADER& format) {
    const auto isValid = [](LONG side) { return side > 0 && side <= kMaxSide && side % 2 == 0; };
    if (!IsPlanar420(format.biCompression) || !isValid(format.biWidth) ||
        !isValid(format.biHeight)) {
      return std::nullopt;
    }
    return FrameLayout{format.biWidth, format.biHeight, format.biCompression == FourCc("YV12")};
  }

  int Width(int plane) const { return plane == 0 ? width : width / 2; }
  int Height(int plane) const { return plane == 0 ? height : height / 2; }
  uint32_t Size() const { return width * height * 3 / 2; }

  int Offset(int plane) const {
    if (plane == 0) return 0;
    const bool last = plane == (vFirst ? 1 : 2);
    return width * height + (last ? Width(plane) * Height(plane) : 0);
  }

  int width;
  int height;
  bool vFirst;
};

}  // namespace CodecKit
