#include "video/capture/encoding_size.h"

#include <gmock/gmock.h>

namespace YVideo {
namespace {

struct WindowCase {
  SIZE picture;
  SIZE window;
  SIZE encoding;
};

class EncodingSize : public testing::TestWithParam<WindowCase> {};

TEST_P(EncodingSize, CoversTheWindowInEighthsOfThePicture) {
  const WindowCase& c = GetParam();
  const SIZE size = EncodingSizeForWindow(c.picture, c.window);
  EXPECT_EQ(size.cx, c.encoding.cx);
  EXPECT_EQ(size.cy, c.encoding.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EncodingSize,
    testing::Values(WindowCase{{640, 480}, {320, 240}, {320, 240}},
                    // 400 x 300 covers the window; rows go down to 288.
                    WindowCase{{640, 480}, {330, 250}, {400, 288}},
                    WindowCase{{1280, 720}, {640, 480}, {640, 352}},
                    // A wide window: the height decides.
                    WindowCase{{640, 480}, {600, 200}, {320, 240}},
                    WindowCase{{640, 480}, {0, 0}, {640, 480}},
                    WindowCase{{640, 480}, {0, 100}, {640, 480}},
                    WindowCase{{640, 480}, {800, 600}, {640, 480}},
                    WindowCase{{176, 144}, {176, 144}, {176, 144}},
                    // Sides are rounded to 16, and then limited to what a header can carry.
                    WindowCase{{174, 144}, {0, 0}, {160, 144}},
                    WindowCase{{4000, 3000}, {0, 0}, {2040, 2040}},
                    // Tiny pictures and windows: no side under 16, and no eighth of 0 pixels.
                    WindowCase{{640, 480}, {1, 1}, {80, 48}}, WindowCase{{6, 4}, {2, 2}, {16, 16}},
                    WindowCase{{6, 4}, {0, 0}, {16, 16}}));

TEST(ScaledBitrate, FallsWithThePixelsButNotBelowWhatTheSizeNeeds) {
  // 640 x 480 encoded at 320 x 240: a quarter of the pixels, 2^(log3 4) less.
  EXPECT_EQ(ScaledBitrate(512000, 15, 320 * 240, 640 * 480), 213507);
  // The floor: 10000 bits a frame at 320 x 240, but never more than was asked for.
  EXPECT_EQ(ScaledBitrate(200000, 30, 320 * 240, 640 * 480), 200000);
  EXPECT_EQ(ScaledBitrate(400000, 30, 320 * 240, 640 * 480), 300000);
  // Three times the pixels of 320 x 240 need twice the bits of a frame.
  EXPECT_EQ(ScaledBitrate(100000, 10, 3 * 320 * 240, 4 * 3 * 320 * 240), 100000);
  EXPECT_EQ(ScaledBitrate(900000, 10, 3 * 320 * 240, 9 * 3 * 320 * 240), 225000);
  EXPECT_EQ(ScaledBitrate(256000, 15, 0, 640 * 480), 256000);
}

}  // namespace
}  // namespace YVideo
