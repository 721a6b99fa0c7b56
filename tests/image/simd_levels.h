// Lets a test run the image library as a lesser processor would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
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

inline constexpr const char* kSimdLevelNames[] = {"portable", "SSE2", "SSSE3", "AVX2"};
static_assert(std::size(kSimdLevelNames) == static_cast<int>(YImageFilter::SimdLevel::kAvx2) + 1);

// Names the levels up to `highest`, which run, and those above it, which do not.
inline std::string SimdLevelsLine(YImageFilter::SimdLevel highest) {
  std::string ran;
  std::string lacking;
  int lackingCount = 0;
  for (int level = 0; level < std::ssize(kSimdLevelNames); ++level) {
    const bool runs = level <= static_cast<int>(highest);
    std::string& names = runs ? ran : lacking;
    names += (names.empty() ? "" : ", ") + std::string(kSimdLevelNames[level]);
    if (!runs) ++lackingCount;
  }
  std::string line = "SIMD levels: " + ran + " ran";
  if (lackingCount > 0) {
    line += "; " + lacking + (lackingCount == 1 ? " is" : " are") + " not on this processor";
  }
  return line;
}

// Prints once for each run of a test which levels ran, so that those which this processor lacks do
// not go unseen. The test's result keeps the line too: a repeated run starts with a clear result,
// where a test's identity would stay the same.
inline void ReportSimdLevels(YImageFilter::SimdLevel highest) {
  constexpr const char* kKey = "simd_levels";
  const testing::TestResult& result =
      *testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result.test_property_count(); ++i) {
    if (std::string(result.GetTestProperty(i).key()) == kKey) return;
  }
  const std::string line = SimdLevelsLine(highest);
  testing::Test::RecordProperty(kKey, line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Runs `check` at each level that this processor has, the portable one first.
template <typename Check>
void ForEachSimdLevel(Check check) {
  const YImageFilter::SimdLevel highest = YImageFilter::DetectSimdLevel();
  ReportSimdLevels(highest);
  for (int level = 0; level <= static_cast<int>(highest); ++level) {
    SCOPED_TRACE(kSimdLevelNames[level]);
    const ScopedCpu cpu(static_cast<YImageFilter::SimdLevel>(level));
    check();
  }
}
