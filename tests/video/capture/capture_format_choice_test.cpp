// The choice of a device's format, and the DV decoder's display size.

#include "video/capture/capture_format_choice.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "video/capture/ds_capture.h"

namespace {

using testing::ElementsAreArray;
using YVideo::CaptureCapability;
using YVideo::FormatRule;

constexpr DWORD kYuy2 = FourCc("YUY2");
constexpr DWORD kMjpg = FourCc("MJPG");
constexpr DWORD kI420 = FourCc("I420");

struct PlanCase {
  std::string name;
  std::vector<CaptureCapability> capabilities;
  int width;
  int height;
  FormatRule rule;
  std::vector<size_t> exact;
  std::vector<size_t> sameSize;
  std::optional<size_t> nearest;
};

TEST(CaptureFormatChoice, PlansTheAttemptsInTheDevicesOrder) {
  const PlanCase cases[] = {
      {"YUY2 wins over MJPG listed first",
       {{true, 640, 480, kMjpg}, {true, 640, 480, kYuy2}},
       640,
       480,
       FormatRule::kYuvFirst,
       {1},
       {0, 1},
       0},
      {"MJPG alone is taken by size",
       {{true, 640, 480, kMjpg}},
       640,
       480,
       FormatRule::kYuvFirst,
       {},
       {0},
       0},
      {"the nearest area",
       {{true, 320, 240, kYuy2}, {true, 1280, 720, kYuy2}},
       640,
       480,
       FormatRule::kYuvFirst,
       {},
       {},
       0},
      {"equal distances: the first listed",
       {{true, 640, 480, kI420}, {true, 300, 600, kI420}, {true, 200, 300, kI420}},
       400,
       300,
       FormatRule::kYuvFirst,
       {},
       {},
       1},
      {"a top-down picture matches by its absolute height",
       {{true, 352, -288, kI420}},
       352,
       288,
       FormatRule::kYuvFirst,
       {0},
       {0},
       0},
      {"RGB of the size is no exact match",
       {{true, 320, 240, BI_RGB}, {true, 320, 240, FourCc("NV12")}},
       320,
       240,
       FormatRule::kYuvFirst,
       {1},
       {0, 1},
       0},
      {"unusable capabilities count for nothing",
       {{false, 640, 480, kYuy2}, {true, 160, 120, kYuy2}},
       640,
       480,
       FormatRule::kYuvFirst,
       {},
       {},
       1},
      {"nothing usable",
       {{false, 640, 480, kYuy2}},
       640,
       480,
       FormatRule::kYuvFirst,
       {},
       {},
       std::nullopt},
      {"MJPG only: YUY2 does not count",
       {{true, 640, 480, kYuy2}, {true, 1280, 720, kMjpg}, {true, 640, 480, kMjpg}},
       640,
       480,
       FormatRule::kMjpegOnly,
       {2},
       {},
       2},
      {"MJPG only: the nearest MJPG",
       {{true, 640, 480, kYuy2}, {true, 1280, 720, kMjpg}, {true, 320, 240, kMjpg}},
       640,
       480,
       FormatRule::kMjpegOnly,
       {},
       {},
       2},
      {"MJPG only: none",
       {{true, 640, 480, kYuy2}},
       640,
       480,
       FormatRule::kMjpegOnly,
       {},
       {},
       std::nullopt},
      {"sizes whose area overflows 32 bits",
       {{true, 640, 480, BI_RGB}, {true, 46341, 46341, kYuy2}},
       46340,
       46340,
       FormatRule::kYuvFirst,
       {},
       {},
       1},
  };
  for (const PlanCase& test : cases) {
    SCOPED_TRACE(test.name);
    const YVideo::FormatPlan plan =
        YVideo::PlanCaptureFormat(test.capabilities, test.width, test.height, test.rule);
    EXPECT_THAT(plan.exact, ElementsAreArray(test.exact));
    EXPECT_THAT(plan.sameSize, ElementsAreArray(test.sameSize));
    EXPECT_EQ(plan.nearest, test.nearest);
  }
}

TEST(CaptureFormatChoice, DvDisplaySizeFollowsTheRequest) {
  struct {
    int width, height, display;
  } const cases[] = {
      {720, 576, DVRESOLUTION_FULL},    {640, 480, DVRESOLUTION_FULL},
      {640, 479, DVRESOLUTION_HALF},    {352, 288, DVRESOLUTION_HALF},
      {176, 144, DVRESOLUTION_QUARTER}, {319, 240, DVRESOLUTION_QUARTER},
      {160, 120, DVRESOLUTION_DC},      {720, 143, DVRESOLUTION_DC},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(YVideo::GetDVDisplaySize(test.width, test.height), test.display)
        << test.width << " x " << test.height;
  }
}

}  // namespace
