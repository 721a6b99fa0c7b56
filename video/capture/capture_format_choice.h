// Which of a device's stream capabilities the driver tries, and in what order.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

namespace YVideo {

struct CaptureCapability {
  bool usable;  // It could be read and describes its picture by a VIDEOINFOHEADER.
  LONG width;
  LONG height;  // Negative for a top-down picture; sizes compare by their absolute values.
  DWORD compression;
};

enum class FormatRule {
  // The requested size in planar or packed YUV; then that size in anything; then the nearest size.
  kYuvFirst,
  // Only "MJPG": the requested size, then the nearest size.
  kMjpegOnly,
};

// Indexes into the capabilities, each list in the device's order.
struct FormatPlan {
  std::vector<size_t> exact;      // Tried first.
  std::vector<size_t> sameSize;   // Then these.
  std::optional<size_t> nearest;  // Then this one: the first of the smallest difference in area.
};

FormatPlan PlanCaptureFormat(std::span<const CaptureCapability> capabilities, int width, int height,
                             FormatRule rule);

// Whether a capture pass takes a capability of this compression as it comes.
bool IsAcceptedCaptureFourCc(DWORD compression);

}  // namespace YVideo
