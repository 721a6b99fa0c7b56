#include "video/capture/encoding_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace YVideo {
namespace {

constexpr int kSizeSteps = 8;
constexpr int kSideMultiple = 16;
constexpr double kBitsPerFrameAtQvga = 10000;
constexpr double kQvgaPixels = 320 * 240;

int RoundSide(double side) {
  // Rounded first: the limit is no multiple of 16.
  const int whole = static_cast<int>(std::clamp(side, 0.0, 1e6));
  return std::clamp(whole / kSideMultiple * kSideMultiple, kSmallestEncodingSide,
                    kLargestEncodingSide);
}

double Log3(double value) { return std::log(value) / std::log(3.0); }

int32_t ToInt32(double value) {
  return static_cast<int32_t>(
      std::clamp(std::trunc(value), 0.0, double{std::numeric_limits<int32_t>::max()}));
}

}  // namespace

SIZE EncodingSizeForWindow(SIZE picture, SIZE window) {
  const int pw = picture.cx;
  const int ph = picture.cy;
  if (window.cx == 0 || window.cy == 0 || (window.cx >= pw && window.cy >= ph) || pw <= 0 ||
      ph <= 0) {
    return {RoundSide(pw), RoundSide(ph)};
  }
  const double shape = static_cast<double>(pw) / ph;
  double width = 0;
  double height = 0;
  // A picture under 8 pixels has no eighth to step by: it then steps by single pixels.
  if (static_cast<double>(window.cx) / window.cy > shape) {
    const int step = std::max(ph / kSizeSteps, 1);
    height = std::ceil(static_cast<double>(window.cy) / step) * step;
    width = std::trunc(height * shape);
  } else {
    const int step = std::max(pw / kSizeSteps, 1);
    width = std::ceil(static_cast<double>(window.cx) / step) * step;
    height = std::trunc(width / shape);
  }
  return {RoundSide(width), RoundSide(height)};
}

int32_t ScaledBitrate(int32_t bitrate, int32_t frameRate, int64_t encodingPixels,
                      int64_t inputPixels) {
  if (encodingPixels <= 0 || inputPixels <= 0) return bitrate;
  const double a = static_cast<double>(encodingPixels);
  const double i = static_cast<double>(inputPixels);
  const double cap =
      std::trunc(kBitsPerFrameAtQvga * std::pow(2.0, Log3(a / kQvgaPixels))) * frameRate;
  const int32_t scaled = ToInt32(bitrate / std::pow(2.0, Log3(i / a)));
  return std::max(scaled, std::min(bitrate, ToInt32(cap)));
}

}  // namespace YVideo
