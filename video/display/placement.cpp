#include "video/display/placement.h"

#include <cmath>
#include <cstdint>

#include "video/display/render_records.h"

namespace YVideo {
namespace {

// Shapes that are closer than this are stretched; nobody sees it.
constexpr double kAspectTolerance = 0.1F;

int Scaled(int value, int numerator, int denominator) {
  return static_cast<int>(int64_t{value} * numerator / denominator);
}

int Even(int value) { return value / 2 * 2; }

}  // namespace

Margins CalcCropRect(int aspectMode, SIZE picture, const RECT& displayRect) {
  const SIZE place = {Width(displayRect), Height(displayRect)};
  if (picture.cx < 1 || picture.cy < 1 || place.cx < 1 || place.cy < 1) return {};
  const double pictureAspect = static_cast<double>(picture.cx) / picture.cy;
  const double placeAspect = static_cast<double>(place.cx) / place.cy;
  if (std::abs(placeAspect - pictureAspect) / pictureAspect < kAspectTolerance) return {};

  const bool tooWide = pictureAspect >= placeAspect;
  Margins margins;
  if (aspectMode == kAspectCrop && tooWide) {
    margins.cropX = Even((picture.cx - Scaled(picture.cy, place.cx, place.cy)) / 2);
  } else if (aspectMode == kAspectCrop) {
    margins.cropY = Even((picture.cy - Scaled(picture.cx, place.cy, place.cx)) / 2);
  } else if (aspectMode == kAspectLetterbox && tooWide) {
    margins.letterboxY = (place.cy - Scaled(picture.cy, place.cx, picture.cx)) / 2;
  } else if (aspectMode == kAspectLetterbox) {
    margins.letterboxX = (place.cx - Scaled(picture.cx, place.cy, picture.cy)) / 2;
  }
  return margins;
}

std::optional<Stretch> ClipStretch(Stretch stretch, const RECT& bounds) {
  RECT visible;
  if (!IntersectRect(&visible, &stretch.destination, &bounds)) return std::nullopt;

  auto& [source, destination] = stretch;
  const SIZE whole = {Width(source), Height(source)};
  source.right -= Scaled(destination.right - visible.right, whole.cx, Width(destination));
  destination.right = visible.right;
  source.left += Scaled(visible.left - destination.left, whole.cx, Width(destination));
  source.bottom -= Scaled(destination.bottom - visible.bottom, whole.cy, Height(destination));
  destination.bottom = visible.bottom;
  source.top += Scaled(visible.top - destination.top, whole.cy, Height(destination));
  return Stretch{source, visible};
}

RECT ToScreen(HWND window, RECT rect) {
  POINT origin = {};
  ClientToScreen(window, &origin);
  OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

RECT PrimaryScreenRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace YVideo
