// Which part of a picture goes where.
#pragma once

#include <windows.h>

#include <optional>

namespace YVideo {

inline int Width(const RECT& rect) { return rect.right - rect.left; }
inline int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Each margin is taken from both of its sides.
struct Margins {
  int cropX = 0;  // Of the picture; even, so that the chroma is cut in the same place.
  int cropY = 0;
  int letterboxX = 0;  // Of the display rectangle.
  int letterboxY = 0;

  bool operator==(const Margins&) const = default;
};

// `aspectMode` is an AspectMode.
Margins CalcCropRect(int aspectMode, SIZE picture, const RECT& displayRect);

struct Stretch {
  RECT source;
  RECT destination;
};

// Cuts the destination to `bounds`, and the source in proportion. Nothing when it lies outside.
std::optional<Stretch> ClipStretch(Stretch stretch, const RECT& bounds);

// `rect`, which is in the client coordinates of `window`, in those of the screen.
RECT ToScreen(HWND window, RECT rect);

RECT PrimaryScreenRect();

}  // namespace YVideo
