/*
 * Averages a stream's frames and bytes over the time that has really passed, once that is at least
 * 15 s, and then starts counting afresh.
 */
#include "grabber/bitrate_calculator.h"

#include "frame/base/clock.h"
#include "frame/host_logger.h"

namespace ZaMedia {
namespace {

constexpr uint32_t kWindowMs = 15000;

}  // namespace

void CBitrateCalculator::Add(uint32_t bytes) {
  if (!windowStartMs_) windowStartMs_ = YBASELIB::NowMs();
  ++frames_;
  bytes_ += bytes;
}

bool CBitrateCalculator::GetRate(uint32_t* kbps, uint32_t* fps) {
  const uint32_t now = YBASELIB::NowMs();
  const uint32_t elapsedMs = now - windowStartMs_.value_or(now);
  // Bits per millisecond are kbit/s: 1,875,000 bytes in 15,000 ms give 1000. With no open window
  // the time is 0, which leaves here, before the divisions.
  if (elapsedMs < kWindowMs) return false;
  *kbps = static_cast<uint32_t>(bytes_ * 8 / elapsedMs);
  *fps = static_cast<uint32_t>(frames_ * 1000 / elapsedMs);
  windowStartMs_ = now;
  frames_ = bytes_ = 0;
  return true;
}

void CBitrateCalculator::AddAndLog(uint32_t bytes, const wchar_t* format) {
  Add(bytes);
  if (uint32_t kbps = 0, fps = 0; GetRate(&kbps, &fps)) FRAMEWORKSDK::Log(format, kbps, fps);
}

}  // namespace ZaMedia
