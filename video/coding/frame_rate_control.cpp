#include "video/coding/frame_rate_control.h"

#include <algorithm>
#include <new>

#include "frame/base/clock.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

constexpr int kHighestFrameRate = 30;
constexpr uint32_t kSecondMs = 1000;

}  // namespace

void CFrameRateControl::SetFrameRate(int framesPerSecond) {
  if (framesPerSecond > 0) limit_ = std::min(framesPerSecond, kHighestFrameRate);
}

int CFrameRateControl::Admit() {
  const uint32_t now = YBASELIB::NowMs();
  if (windowStartMs_ == 0) windowStartMs_ = now;
  const uint32_t elapsedMs = now - windowStartMs_;
  if (elapsedMs == 0 || (admitted_ + 1) * kSecondMs / elapsedMs > limit_) return 0;

  ++admitted_;
  if (elapsedMs >= kSecondMs) {
    windowStartMs_ = now;
    admitted_ = 0;
  }
  return 1;
}

CFrameRateControl* FrameRateControl_Create() { return new (std::nothrow) CFrameRateControl; }

void FrameRateControl_Destroy(CFrameRateControl* control) { delete control; }

void FrameRateControl_SetFrameRate(CFrameRateControl* control, int framesPerSecond) {
  if (control) control->SetFrameRate(framesPerSecond);
}

int FrameRateControl_Admit(CFrameRateControl* control) { return control ? control->Admit() : 0; }

}  // namespace YVideo
