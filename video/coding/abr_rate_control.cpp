#include "video/coding/abr_rate_control.h"

#include <algorithm>

namespace YVideo {
namespace {

constexpr int kDefaultFrameRate = 15;
constexpr double kTablePixelsPerSecond = 320 * 240 * 15;

// Multiples of a window's budget.
constexpr double kOverBudget = 1.5;
constexpr double kSkipBudget = 2.0;

constexpr int kWindowsBeforeLowering = 2;
constexpr int kWindowsBeforeRaising = 300;
constexpr double kLargestRaise = 1.5;
constexpr double kLowestAdaptedRate = 20'000;
constexpr double kHighestAdaptedRate = 10'000'000;

// Interpolates between the rows, and holds the first and the last quality beyond them.
int QualityFor(std::span<const AbrRow> table, int32_t bitRate) {
  const auto high = std::ranges::lower_bound(table, bitRate, {}, &AbrRow::bitRate);
  if (high == table.begin()) return high->quality;
  const auto low = high - 1;
  if (high == table.end()) return low->quality;
  return low->quality +
         (high->quality - low->quality) * (bitRate - low->bitRate) / (high->bitRate - low->bitRate);
}

}  // namespace

int CABRRateControl::Init(std::span<const AbrRow> table, const AbrTarget& target) {
  Reset();
  if (table.empty() || target.width < 1 || target.height < 1) return 0;
  table_ = table;
  target_ = target;
  if (target_.frameRate < 1) target_.frameRate = kDefaultFrameRate;
  const double pixelsPerSecond = 1.0 * target_.frameRate * target_.height * target_.width;
  SetNormalisedRate(kTablePixelsPerSecond / pixelsPerSecond * target_.bitRate);
  return 1;
}

void CABRRateControl::Update(uint32_t encodedBytes, int* changed) {
  if (table_.empty()) return;
  window_.bytes += encodedBytes;
  const uint32_t bits = window_.bytes * 8;
  if (encodedBytes > 0) {
    window_.over = bits > kOverBudget * target_.bitRate;
    window_.skip = bits > kSkipBudget * target_.bitRate;
  }
  if (window_.over) ++overFrames_;
  if (++window_.frames < target_.frameRate) return;

  const bool lowered = ReviewOverspending();
  const bool raised = ReviewUnderspending(bits);
  if (lowered || raised) *changed = 1;
  window_ = {};
}

bool CABRRateControl::ReviewOverspending() {
  if (window_.over && ++overWindows_ < kWindowsBeforeLowering) return false;
  if (window_.over) {
    const double frames = 1.0 * kWindowsBeforeLowering * target_.frameRate;
    SetNormalisedRate(std::max(kLowestAdaptedRate, normalisedRate_ * (1 - overFrames_ / frames)));
  }
  overWindows_ = overFrames_ = 0;
  return window_.over;
}

bool CABRRateControl::ReviewUnderspending(uint32_t bits) {
  const bool under = int64_t{bits} < target_.bitRate;
  if (under) {
    peakBits_ = std::max(peakBits_, bits);
    if (++underWindows_ < kWindowsBeforeRaising) return false;
    const double headroom = peakBits_ > 0 ? 1.0 * target_.bitRate / peakBits_ : kLargestRaise;
    SetNormalisedRate(
        std::min(kHighestAdaptedRate, normalisedRate_ * std::min(headroom, kLargestRaise)));
  }
  underWindows_ = 0;
  peakBits_ = 0;
  return under;
}

void CABRRateControl::SetNormalisedRate(double rate) {
  normalisedRate_ = static_cast<int32_t>(std::clamp<double>(rate, 0, INT32_MAX));
  quality_ = QualityFor(table_, normalisedRate_);
}

}  // namespace YVideo
