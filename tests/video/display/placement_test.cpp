#include "video/display/placement.h"

#include <gmock/gmock.h>

#include "tests/video/display/display_testing.h"

namespace YVideo {
namespace {

TEST(Placement, MarginsMakeUpForShapesThatDifferByATenthOrMore) {
  const struct {
    int mode;
    SIZE picture;
    SIZE place;
    Margins expected;
  } cases[] = {
      {kAspectCrop, {640, 480}, {400, 300}, {}},
      {kAspectCrop, {640, 480}, {420, 300}, {}},
      {kAspectLetterbox, {640, 480}, {439, 300}, {}},
      {kAspectLetterbox, {640, 480}, {441, 300}, {.letterboxX = 20}},
      {kAspectCrop, {640, 360}, {400, 400}, {.cropX = 140}},
      {kAspectCrop, {352, 288}, {640, 360}, {.cropY = 44}},
      {kAspectLetterbox, {640, 360}, {400, 400}, {.letterboxY = 87}},
      {kAspectStretch, {640, 360}, {400, 400}, {}},
      {4, {640, 360}, {400, 400}, {}},
      {kAspectCrop, {640, 360}, {0, 400}, {}},
      {kAspectCrop, {640, -360}, {400, 400}, {}},
      {kAspectCrop, {2000, 1000}, {100000000, 100000000}, {.cropX = 500}},
  };
  for (const auto& [mode, picture, place, expected] : cases) {
    EXPECT_TRUE(CalcCropRect(mode, picture, {7, 9, 7 + place.cx, 9 + place.cy}) == expected)
        << "mode " << mode << " in " << place.cx << " x " << place.cy;
  }
}

TEST(Placement, WhatLiesBeyondTheMonitorIsCutFromTheSourceInProportion) {
  const RECT monitor = {0, 0, 1000, 800};
  const RECT source = {0, 0, 640, 480};
  const struct {
    RECT destination;
    RECT visibleSource;
    RECT visible;
  } cases[] = {
      {{10, 10, 330, 250}, source, {10, 10, 330, 250}},
      {{460, 0, 1100, 480}, {0, 0, 540, 480}, {460, 0, 1000, 480}},
      {{-20, -30, 300, 210}, {40, 60, 640, 480}, {0, 0, 300, 210}},
      {{0, 700, 320, 940}, {0, 0, 640, 200}, {0, 700, 320, 800}},
  };
  for (const auto& [destination, visibleSource, visible] : cases) {
    const Stretch clipped = ClipStretch({source, destination}, monitor).value();
    EXPECT_EQ(Sides(clipped.source), Sides(visibleSource));
    EXPECT_EQ(Sides(clipped.destination), Sides(visible));
  }
  EXPECT_FALSE(ClipStretch({source, {1000, 0, 1320, 240}}, monitor));
}

}  // namespace
}  // namespace YVideo
