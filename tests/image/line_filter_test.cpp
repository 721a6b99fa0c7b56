#include "image/line_filter.h"

#include <gmock/gmock.h>

#include "image/image_library.h"
#include "tests/image/filter_frames.h"

namespace YImageFilter {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

void DeinterlaceByDefinition(uint8_t* plane, int width, int height) {
  for (int y = 1; y < height / 2 * 2 - 4; y += 2) {
    for (int x = 0; x < width; ++x) {
      plane[y * width + x] = (plane[(y - 1) * width + x] + plane[(y + 1) * width + x]) / 2;
    }
  }
}

TEST(Deinterlace, RebuildsAllOddRowsButTheLastTwoAndRoundsDown) {
  Bytes column = {10, 99, 13, 99, 255, 99, 0, 99};
  CImgLineFilter::DeinterlacePlane(column.data(), 1, 8);
  EXPECT_THAT(column, ElementsAre(10, 11, 13, 134, 255, 99, 0, 99));

  const Bytes source = {10, 99, 13, 99, 255, 99, 0};
  Bytes copy(7, 1);
  CImgLineFilter::DeinterlaceCopy(source.data(), copy.data(), 1, 7);
  EXPECT_THAT(copy, ElementsAre(10, 11, 13, 1, 255, 1, 1));
}

TEST(Deinterlace, TreatsEveryPlaneAndPackedFramesOfAnySize) {
  for (const FrameLayout& awkward : kAwkwardLayouts) {
    const FrameLayout layout = {awkward.width, awkward.height};
    SCOPED_TRACE(layout.width);
    const Bytes planar = Noise(layout.Size(), 1);
    Bytes expectedPlanar = planar;
    for (int plane = 0; plane < 3; ++plane) {
      DeinterlaceByDefinition(expectedPlanar.data() + layout.Index(plane, 0, 0),
                              layout.Width(plane), layout.Height(plane));
    }
    const Bytes packed = Noise(3 * layout.width * layout.height, 2);
    Bytes expectedPacked = packed;
    DeinterlaceByDefinition(expectedPacked.data(), 3 * layout.width, layout.height);

    const auto as420 = [&](uint8_t* frame) {
      ImgDeinterlace420(frame, layout.width, layout.height);
    };
    const auto asRgb24 = [&](uint8_t* frame) {
      ImgDeinterlacePacked(frame, layout.width, layout.height, 24);
    };
    for (const auto guard : kBothGuards) {
      EXPECT_EQ(Filtered(planar, as420, guard), expectedPlanar);
      EXPECT_EQ(Filtered(packed, asRgb24, guard), expectedPacked);
    }
  }
}

}  // namespace
}  // namespace YImageFilter
