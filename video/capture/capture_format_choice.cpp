#include "video/capture/capture_format_choice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/bitmap_format.h"

namespace YVideo {
namespace {

// A difference in area must be below this to make a capability the nearest.
constexpr int64_t kFarthest = 0x0FFFFFFF;

}  // namespace

bool IsAcceptedCaptureFourCc(DWORD compression) {
  constexpr DWORD kAccepted[] = {FourCc("YV12"), FourCc("I420"), FourCc("IYUV"), FourCc("YUY2"),
                                 FourCc("YUYV"), FourCc("UYVY"), FourCc("NV12")};
  return std::ranges::find(kAccepted, compression) != std::end(kAccepted);
}

FormatPlan PlanCaptureFormat(std::span<const CaptureCapability> capabilities, int width, int height,
                             FormatRule rule) {
  FormatPlan plan;
  int64_t best = kFarthest;
  for (size_t i = 0; i < capabilities.size(); ++i) {
    const CaptureCapability& capability = capabilities[i];
    if (!capability.usable) continue;
    if (rule == FormatRule::kMjpegOnly && capability.compression != FourCc("MJPG")) continue;
    const int64_t capWidth = std::llabs(capability.width);
    const int64_t capHeight = std::llabs(capability.height);
    const bool sameSize = capWidth == width && capHeight == height;
    if (sameSize &&
        (rule == FormatRule::kMjpegOnly || IsAcceptedCaptureFourCc(capability.compression))) {
      plan.exact.push_back(i);
    }
    if (sameSize && rule == FormatRule::kYuvFirst) plan.sameSize.push_back(i);
    const int64_t distance = std::llabs(capWidth * capHeight - int64_t{width} * height);
    if (distance < best) {
      best = distance;
      plan.nearest = i;
    }
  }
  return plan;
}

}  // namespace YVideo
