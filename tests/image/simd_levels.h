// Lets a test run the image library as a lesser processor would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "image/global_config.h"

// Replaces what the library knows of the processor while it lives.
class ScopedCpu {
 public:
  explicit ScopedCpu(YImageFilter::SimdLevel level, uint32_t flags = YImageFilter::ImgCpuFlags)
      : level_(std::exchange(YImageFilter::ImgSimdLevel, level)),
        flags_(std::exchange(YImageFilter::ImgCpuFlags, flags)) {}
  ScopedCpu(const ScopedCpu&) = delete;
  ScopedCpu& operator=(const ScopedCpu&) = delete;
  ~ScopedCpu() {
    YImageFilter::ImgSimdLevel = level_;
    YImageFilter::ImgCpuFlags = flags_;
  }

 private:
  YImageFilter::SimdLevel level_;
  uint32_t flags_;
};

// Runs `check` at each level that this processor has, the portable one first.
template <typename Check>
void ForEachSimdLevel(Check check) {
  constexpr const char* kNames[] = {"portable", "SSE2", "SSSE3", "AVX2"};
  for (int level = 0; level <= static_cast<int>(YImageFilter::DetectSimdLevel()); ++level) {
    SCOPED_TRACE(kNames[level]);
    const ScopedCpu cpu(static_cast<YImageFilter::SimdLevel>(level));
    check();
  }
}
