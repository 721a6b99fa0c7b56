#include "image/plane_scaler.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "tests/image/filter_frames.h"
#include "tests/support/test_picture.h"

namespace YImageFilter {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<uint8_t>;
using Scaler = CImagePlaneScaler;
using Operation = std::function<void(const uint8_t*, uint8_t*, int, int, int, int)>;

constexpr uint8_t kUnwritten = 7;

Bytes Scaled(const Operation& scale, const Bytes& source, FrameLayout from, FrameLayout to,
             int size, GuardedBuffer::Guard guard = GuardedBuffer::Guard::kAfter) {
  GuardedBuffer input(source, guard);
  input.MakeReadOnly();
  const auto into = [&](uint8_t* output) {
    scale(input.data(), output, from.width, from.height, to.width, to.height);
  };
  return Filtered(Bytes(size, kUnwritten), into, guard);
}

Operation ScalerFor(FrameLayout from, FrameLayout to) {
  if (to.width <= from.width && to.height <= from.height) return Scaler::ShrinkFrame;
  return Scaler::EnlargeFrame;
}

// The first mismatch between a plane and `expected(x, y)`, or an empty text.
std::string Mismatch(const uint8_t* plane, FrameLayout size, auto expected, double tolerance = 0) {
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      if (std::abs(plane[y * size.width + x] - expected(x, y)) > tolerance) {
        return testing::PrintToString(std::tuple(x, y, +plane[y * size.width + x], expected(x, y)));
      }
    }
  }
  return "";
}

TEST(CImagePlaneScaler, KeepsThePictureAndItsColoursTogether) {
  const std::pair<FrameLayout, FrameLayout> cases[] = {{{352, 288}, {176, 144}},
                                                       {{400, 224}, {352, 200}},
                                                       {{176, 144}, {352, 288}},
                                                       {{320, 240}, {352, 120}},
                                                       {{320, 240}, {160, 256}}};
  for (const auto& [from, to] : cases) {
    const Bytes picture = MovingPictureI420(from.width, from.height, 0);
    const Bytes scaled = Scaled(ScalerFor(from, to), picture, from, to, to.Size());
    EXPECT_EQ(WrongCornersI420(scaled, to.width, to.height), "") << to.width;
  }
}

TEST(CImagePlaneScaler, InterpolatesAllButTheChromaOfAnEnlargedFrame) {
  constexpr FrameLayout kSmall = {16, 8};
  constexpr FrameLayout kLarge = {32, 16};
  Bytes stripes(kLarge.Size());
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 2 ? 200 : 100;
  EXPECT_EQ(Scaled(Scaler::ShrinkFrame, stripes, kLarge, kSmall, kSmall.Size()),
            Bytes(kSmall.Size(), 150));

  Bytes source = Noise(kSmall.Size(), 1);
  std::copy_n(stripes.begin(), kSmall.Index(1, 0, 0), source.begin());
  const Bytes enlarged = Scaled(Scaler::EnlargeFrame, source, kSmall, kLarge, kLarge.Size());
  EXPECT_NEAR(enlarged[kLarge.Index(0, 9, 5)], 150, 40);
  for (const int plane : {1, 2}) {
    const auto repeated = [&](int x, int y) { return source[kSmall.Index(plane, x / 2, y / 2)]; };
    EXPECT_EQ(Mismatch(&enlarged[kLarge.Index(plane, 0, 0)], {16, 8}, repeated), "");
  }
}

TEST(CImagePlaneScaler, FillsTheWholeDestinationAndTouchesNothingElse) {
  const FrameLayout sizes[] = {{2, 2},   {4, 2},   {8, 8},   {10, 6},   {16, 16},  {18, 34},
                               {24, 24}, {64, 64}, {96, 48}, {352, 16}, {638, 10}, {2040, 4}};
  for (const FrameLayout& from : sizes) {
    for (const FrameLayout& to : sizes) {
      for (const auto guard : kBothGuards) {
        const Bytes flat = FlatFrame(from, 200, 90, 40);
        const Bytes scaled = Scaled(ScalerFor(from, to), flat, from, to, to.Size(), guard);
        // At some ratios libyuv rounds down.
        const auto isClose = [](int a, int b) { return std::abs(a - b) <= 1; };
        ASSERT_TRUE(std::ranges::equal(scaled, FlatFrame(to, 200, 90, 40), isClose))
            << from.width << " to " << to.width;
      }
    }
  }
}

TEST(CImagePlaneScaler, TheNearestStepperCoversTheSourceInBothDirections) {
  const Bytes source = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15};
  EXPECT_THAT(Scaled(Scaler::ScalePlaneNearest, source, {6, 2}, {4, 3}, 12),
              ElementsAre(0, 1, 3, 4, 0, 1, 3, 4, 10, 11, 13, 14));
}

constexpr FrameLayout kCif = {352, 288};
constexpr FrameLayout kVga = {640, 480};

TEST(CImagePlaneScaler, TheFixedNearestScalersTurnCifIntoVga) {
  const Bytes source = Noise(kCif.Size(), 1);
  Bytes scaled =
      Scaled(Scaler::ScaleChromaFixedNearest, source, {176, 144}, {320, 240}, kVga.Size());
  Scaler::ScalePlaneFixedNearest(source.data(), scaled.data(), 352, 288, 640, 480);
  for (int plane = 0; plane < 3; ++plane) {
    const auto nearest = [&](int x, int y) {
      return source[kCif.Index(plane, x * 11 / 20, y * 3 / 5)];
    };
    EXPECT_EQ(Mismatch(&scaled[kVga.Index(plane, 0, 0)], {kVga.Width(plane), kVga.Height(plane)},
                       nearest),
              "");
  }
}

TEST(CImagePlaneScaler, TheBilinearScalersTurnCifIntoVgaWithinThePlane) {
  const Bytes source = Noise(352 * 288, 1);
  const auto interpolated = [&](double x, double y) {
    const auto at = [&](int column, int row) -> double {
      return source[std::min(row, 287) * 352 + std::min(column, 351)];
    };
    const auto alongRow = [&](int row) {
      return std::lerp(at(x, row), at(x + 1, row), x - int(x));
    };
    return std::lerp(alongRow(y), alongRow(y + 1), y - int(y));
  };
  const auto fixedSteps = [&](int x, int y) {
    const bool border = x == 0 || y == 0 || x == 639 || y == 479;
    return border ? kUnwritten : interpolated(1 + 0.55 * (x - 1), 1 + 0.6 * (y - 1));
  };
  const auto cornerToCorner = [&](int x, int y) {
    return interpolated(x * 351.0 / 639, y * 287.0 / 479);
  };
  constexpr double kRounding = 0.502;
  EXPECT_EQ(Mismatch(Scaled(Scaler::ScalePlaneFixedBilinear, source, kCif, kVga, 640 * 480).data(),
                     kVga, fixedSteps, kRounding),
            "");
  EXPECT_EQ(Mismatch(Scaled(Scaler::ScalePlaneBilinearVga, source, kCif, kVga, 640 * 480).data(),
                     kVga, cornerToCorner, kRounding),
            "");
}

}  // namespace
}  // namespace YImageFilter
