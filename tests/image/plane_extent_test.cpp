#include "image/plane_extent.h"

#include <gtest/gtest.h>

#include <vector>

namespace YImageFilter {
namespace {

TEST(PlaneExtent, AFrameFitsWhenEveryPlaneEndsInsideTheBuffer) {
  const struct {
    std::vector<PlaneExtent> planes;
    int64_t size;
    bool fits;
  } cases[] = {
      // 640 x 480 I420 at a stride of 0: the luma ends at 640, the chroma at 320.
      {{{0, 0, 640, 480}, {0, 0, 320, 240}, {0, 0, 320, 240}}, 320, false},
      {{{0, 0, 640, 480}, {0, 0, 320, 240}, {0, 0, 320, 240}}, 640, true},
      // Without the padding of the last row, but not one byte less.
      {{{0, 8, 6, 3}}, 22, true},
      {{{0, 8, 6, 3}}, 21, false},
      // A second plane 4 GB and 4 bytes on, which 32 bits would see 4 bytes on.
      {{{0, 8, 8, 1}, {0x100000004, 0, 8, 1}}, 64, false},
      {{{0, 0x40000000, 1, 0x7FFFFFFF}}, 0x7FFFFFFF, false},
      {{{0, -8, 8, 2}}, 64, false},
      // Planes without rows or bytes, wherever they would lie.
      {{{0, 8, 8, 2}, {-5, -8, 0, 4}, {1 << 30, 8, 8, 0}}, 16, true},
  };
  for (const auto& [planes, size, fits] : cases) {
    EXPECT_EQ(FitsIn(planes, size), fits) << &fits - &cases[0].fits;
  }
}

}  // namespace
}  // namespace YImageFilter
