/*
 * Tests the library's low-level support: processor detection, the helper that repeats a test at
 * each SIMD level, the copy routines and the aligned allocator. Detection is compared with the
 * compiler's own builtins, and the copies use short strings in which dots mark bytes that must
 * stay untouched.
 */
#include "image/global_config.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/aligned_memory.h"
#include "image/fast_copy.h"
#include "image/image_library.h"
#include "tests/image/simd_levels.h"
#include "tests/support/allocation_watch.h"

namespace YImageFilter {
namespace {

using testing::Each;

TEST(GlobalConfig, LoadingFindsTheFeaturesThatTheCompilerFinds) {
  constexpr uint32_t kBaseline = kCpuMmx | kCpuMmxExt | kCpuSse | kCpuSse2 | kCpuTsc;
  EXPECT_EQ(ImgCpuFlags & kBaseline, 0x4Fu);
  // Other processors must report exactly the baseline; on AMD further flags may be set, so only
  // the baseline bits are checked there.
  if (!__builtin_cpu_is("amd")) {
    EXPECT_EQ(ImgCpuFlags, kBaseline);
  }
  EXPECT_GE(ImgSimdLevel, SimdLevel::kSse2);
  EXPECT_EQ(ImgSimdLevel == SimdLevel::kAvx2, __builtin_cpu_supports("avx2") != 0);
}

// A level that this processor lacks is not tried, and a test that goes through the levels says so.
TEST(SimdLevels, EachTestNamesTheLevelsThatRanOnceAndThoseNotTried) {
  constexpr const char* kLines[] = {
      "SIMD levels: portable ran; SSE2, SSSE3, AVX2 are not on this processor",
      "SIMD levels: portable, SSE2 ran; SSSE3, AVX2 are not on this processor",
      "SIMD levels: portable, SSE2, SSSE3 ran; AVX2 is not on this processor",
      "SIMD levels: portable, SSE2, SSSE3, AVX2 ran",
  };
  // The index doubles as the numeric value of the level, so the lines must stay in the order of
  // the enumeration.
  for (int level = 0; level < std::ssize(kLines); ++level) {
    EXPECT_EQ(SimdLevelsLine(static_cast<SimdLevel>(level)), kLines[level]);
  }

  const int highest = static_cast<int>(DetectSimdLevel());
  std::vector<int> ran;
  testing::internal::CaptureStdout();
  ForEachSimdLevel([&] { ran.push_back(static_cast<int>(ImgSimdLevel)); });
  // A second run in the same test must not print the line again, as the captured output shows.
  ForEachSimdLevel([] {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kLines[highest]) + "\n");
  EXPECT_EQ(ran.size(), highest + 1u);
  EXPECT_EQ(ran.back(), highest);
}

TEST(FastCopy, BytesAreCopiedAndCounted) {
  char text[] = "......";
  EXPECT_EQ(ImgMemcpy(text + 1, "abcd", 3), 3);
  ImgMemcpy(text, "abcd", -1);
  EXPECT_STREQ(text, ".abc..");
}

TEST(FastCopy, PlanesAreCopiedWithAnyStrides) {
  const auto blit = [](int dstStart, int dstStride, int srcStride, int rows) {
    std::string dst = "........";
    pfnImgBitBlt(reinterpret_cast<uint8_t*>(&dst[dstStart]), dstStride,
                 reinterpret_cast<const uint8_t*>("abcdefgh"), srcStride, 2, rows);
    return dst;
  };
  EXPECT_EQ(blit(0, 2, 2, 3), "abcdef..");
  EXPECT_EQ(blit(0, 3, 3, 2), "ab.de...");
  // A negative stride writes the rows bottom up, starting at bytes 6, 3 and 0.
  EXPECT_EQ(blit(6, -3, 2, 3), "ef.cd.ab");
  EXPECT_EQ(blit(0, 2, 2, -1), "........");
}

TEST(AlignedMemory, BlocksLieOnTheirBoundaryAndAreWhole) {
  for (const uint8_t alignment : {0, 1, 16, 128}) {
    for (const size_t size : {1, 255, 4097}) {
      const AlignedArray<uint8_t> block(
          static_cast<uint8_t*>(ImgAlignedCalloc(size, 1, alignment)));
      ASSERT_TRUE(block);
      // An alignment of 0 stands for 256, which does not fit in the byte that carries it.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % (alignment ? alignment : 256), 0u);
      EXPECT_THAT(std::vector(block.get(), block.get() + size), Each(0));
      std::memset(block.get(), 0xFF, size);
    }
  }
}

TEST(AlignedMemory, ImpossibleRequestsGiveNull) {
  EXPECT_FALSE(ImgAlignedMalloc(SIZE_MAX - 100));
  EXPECT_FALSE(ImgAlignedMalloc(16, 3));
  // The product wraps: with a 64-bit size_t it is 2^64 + 2, which would look like a request for 2
  // bytes. The next request, 2^63 elements of 2 bytes, would wrap to 0.
  EXPECT_FALSE(ImgAlignedCalloc(SIZE_MAX / 2 + 2, 2));
  EXPECT_FALSE(AllocateAligned<uint16_t>(uint64_t{1} << 63));
  const AllocationWatch noMemory(1000);
  EXPECT_FALSE(ImgAlignedCalloc(1000, 1));
}

}  // namespace
}  // namespace YImageFilter
