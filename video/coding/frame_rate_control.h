#pragma once

#include <atomic>
#include <cstdint>

namespace YVideo {

// Admits a frame when that keeps the rate of the current second within the limit.
class CFrameRateControl {
 public:
  virtual ~CFrameRateControl() = default;

  // From any thread. Ignores a rate below 1 and takes one above 30 as 30.
  void SetFrameRate(int framesPerSecond);

  // 1 to keep the frame that arrives now.
  int Admit();

 private:
  uint32_t windowStartMs_ = 0;  // 0 before the first frame.
  uint32_t admitted_ = 0;
  std::atomic<uint32_t> limit_ = 15;
};

}  // namespace YVideo
