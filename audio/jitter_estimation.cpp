/*
 * Measures how far packets run ahead of the clock and derives the start delay from the largest
 * lead. Start sets the reference time stamp and arrival, and Update compares later packets with
 * them. AdjustStartDelay uses up the statistics, so Update counts nothing until Start is called
 * again.
 */
#include "audio/jitter_estimation.h"

#include <algorithm>
#include <utility>

#include "frame/base/clock.h"
#include "platform/wide_text.h"

namespace YAUDIOFILTER {
namespace {

constexpr uint32_t kMarginMs = 40;
constexpr uint32_t kMaxDelayMs = 300;

// Less audio than this is too little evidence for lowering the delay.
constexpr uint32_t kEvidenceMs = 5000;

}  // namespace

void CJitterEstimation::Reset() {
  startDelayMs_ = kInitialDelayMs;
  statistics_ = {};
}

void CJitterEstimation::Start(uint32_t timestampMs, uint32_t /*durationMs*/) {
  statistics_.started = true;
  statistics_.firstTimestamp = timestampMs;
  statistics_.firstArrival = YBASELIB::NowMs();
}

void CJitterEstimation::Update(uint32_t timestampMs, uint32_t durationMs) {
  if (!statistics_.started) return;
  statistics_.receivedMs += durationMs;
  // Unsigned differences stay right when a clock wraps. Media of 100 ms after 60 ms elapsed is a
  // lead of 40.
  const uint32_t media = timestampMs - statistics_.firstTimestamp;
  const uint32_t elapsed = YBASELIB::NowMs() - statistics_.firstArrival;
  // Signed, so that a packet which the first one overtook is late and not 49 days early.
  const uint32_t lead = std::max(static_cast<int32_t>(media - elapsed), 0);
  statistics_.smallestLead = std::min(statistics_.smallestLead, lead);
  statistics_.largestLead = std::max(statistics_.largestLead, lead);
}

void CJitterEstimation::AdjustStartDelay() {
  const Statistics seen = std::exchange(statistics_, {});
  // A largest lead of 100 ms gives a target of 140; from 260 on, the cap holds.
  const uint32_t target = std::min(seen.largestLead + kMarginMs, kMaxDelayMs);
  if (target > startDelayMs_) {
    startDelayMs_ = target;
  } else if (seen.receivedMs >= kEvidenceMs) {
    // From 200 towards 140 the delay falls by 15 to 185. A gap below 4 ms truncates to no change.
    startDelayMs_ -= (startDelayMs_ - target) / 4;
  } else {
    return;
  }
  PrintWide(L"Adjust Jitter Buffer Start Delay,MinDelay = %d,MaxDelay = %d,StartDelay = %d.\n",
            seen.smallestLead, seen.largestLead, startDelayMs_);
}

}  // namespace YAUDIOFILTER
