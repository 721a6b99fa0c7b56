#include <gmock/gmock.h>

#include <vector>

#include "tests/support/fake_clock.h"
#include "video/coding/abr_rate_control.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using testing::ElementsAre;

TEST(AbrRateControl, LooksUpTheQualityForTheNormalisedRate) {
  const struct {
    std::span<const AbrRow> table;
    AbrTarget target;
    int quality;
  } kCases[] = {
      {kH264AbrTable, {320, 240, 256000, 15}, 60}, {kH264AbrTable, {640, 480, 256000, 15}, 35},
      {kH264AbrTable, {176, 144, 128000, 15}, 65}, {kH264AbrTable, {320, 240, 256000, 30}, 50},
      {kH264AbrTable, {320, 240, 256000, 0}, 60},  {kH264AbrTable, {320, 240, 3072000, 15}, 87},
      {kH264AbrTable, {8, 8, INT_MAX, 1}, 95},     {kH264AbrTable, {65536, 65536, 256000, 15}, 10},
      {kVpxAbrTable, {320, 240, 192000, 15}, 47},  {kXvidAbrTable, {320, 240, 384000, 15}, 86},
      {kWmv9AbrTable, {320, 240, 96000, 15}, 55},  {kWmv9AbrTable, {320, 240, 10000, 15}, 10},
      {kWmv9AbrTable, {320, 240, -1, 15}, 10},     {kWmv9AbrTable, {320, 240, 2000000, 15}, 95},
  };
  for (const auto& [table, target, quality] : kCases) {
    CABRRateControl control;
    EXPECT_EQ(control.Init(table, target), 1);
    EXPECT_EQ(control.GetQuality(), quality) << target.width << " at " << target.bitRate;
  }

  CABRRateControl control;
  EXPECT_EQ(control.Init({}, {320, 240, 256000, 15}), 0);
  EXPECT_EQ(control.Init(kH264AbrTable, {0, 240, 256000, 15}), 0);
  EXPECT_EQ(control.Init(kH264AbrTable, {320, -240, 256000, 15}), 0);
  EXPECT_EQ(control.GetQuality(), 80);
}

// The budget of a window is 32000 bytes in 15 frames, and the quality starts at 60.
class AbrWindows : public testing::Test {
 protected:
  AbrWindows() { control_.Init(kH264AbrTable, {320, 240, 256000, 15}); }

  // Windows in which all bytes come with one frame. Returns how often a change was reported.
  int Run(int windows, uint32_t bytes, int atFrame = 0) {
    int changes = 0;
    for (int frame = 0; frame < 15 * windows; ++frame) {
      int changed = 0;
      control_.Update(frame % 15 == atFrame ? bytes : 0, &changed);
      changes += changed;
    }
    return changes;
  }

  CABRRateControl control_;
};

TEST_F(AbrWindows, TheRestOfAWindowIsSkippedBeyondTwiceItsBudget) {
  int changed = 0;
  control_.Update(64000, &changed);
  EXPECT_FALSE(control_.ShouldSkip());
  control_.Update(1, &changed);
  for (int frame = 2; frame < 15; ++frame) {
    EXPECT_TRUE(control_.ShouldSkip()) << frame;
    control_.Update(0, &changed);
  }
  EXPECT_FALSE(control_.ShouldSkip());
  EXPECT_EQ(changed, 0);
}

TEST_F(AbrWindows, TwoWindowsInARowFarOverBudgetLowerTheQuality) {
  EXPECT_EQ(Run(1, 48001) + Run(1, 48000) + Run(1, 48001, 10), 0);
  // Ten frames were over in all, which leaves two thirds of 256000.
  EXPECT_EQ(Run(1, 48001, 10), 1);
  EXPECT_EQ(control_.GetQuality(), 53);

  // The rate stops at 20000, from where it can still rise by a half.
  EXPECT_EQ(Run(4, 48001), 2);
  EXPECT_EQ(control_.GetQuality(), 10);
  EXPECT_EQ(Run(300, 0), 1);
  EXPECT_EQ(control_.GetQuality(), 15);
}

TEST_F(AbrWindows, ThreeHundredWindowsInARowUnderBudgetRaiseTheQuality) {
  EXPECT_EQ(Run(299, 31999) + Run(1, 32000) + Run(1, 25600) + Run(298, 100), 0);
  // The fullest window leaves room for a quarter more.
  EXPECT_EQ(Run(1, 100), 1);
  EXPECT_EQ(control_.GetQuality(), 62);
  EXPECT_EQ(Run(300, 100), 1);
  EXPECT_EQ(control_.GetQuality(), 68);

  // The rate stops at 10000000, of which a half is just below the last row.
  Run(300 * 20, 100);
  Run(1, 48001, 7);
  Run(1, 48001, 8);
  EXPECT_EQ(control_.GetQuality(), 94);
}

TEST(FrameRateControl, ThinsAFastSourceToTheLimitAndLetsASlowOnePass) {
  const struct {
    int asked;
    uint32_t intervalMs;
    int admittedIn10Seconds;
    uint32_t startMs = 5000;
  } kCases[] = {{0, 10, 150},  {-5, 10, 150},  {5, 10, 50},
                {60, 10, 300}, {15, 100, 100}, {15, 10, 150, UINT32_MAX - 3004}};
  for (const auto& [asked, intervalMs, expected, startMs] : kCases) {
    FakeClock clock(startMs);
    const OwnedFrameRateControl control(FrameRateControl_Create());
    FrameRateControl_SetFrameRate(control.get(), asked);
    EXPECT_EQ(FrameRateControl_Admit(control.get()), 0);
    int admitted = 0;
    for (uint32_t elapsed = 0; elapsed < 10000; elapsed += intervalMs) {
      clock.Advance(intervalMs);
      admitted += FrameRateControl_Admit(control.get());
    }
    // The rate is rounded down before it is compared, which lets through up to one more a second.
    EXPECT_GE(admitted, expected) << asked;
    EXPECT_LE(admitted, expected + 10) << asked;
  }
}

TEST(FrameRateControl, APauseEarnsNoBurst) {
  FakeClock clock;
  const OwnedFrameRateControl control(FrameRateControl_Create());
  std::vector<int> answers;
  for (const uint32_t stepMs : {0, 0, 62, 1, 60000, 0, 10, 53}) {
    clock.Advance(stepMs);
    answers.push_back(FrameRateControl_Admit(control.get()));
  }
  EXPECT_THAT(answers, ElementsAre(0, 0, 0, 1, 1, 0, 0, 1));
}

}  // namespace
}  // namespace YVideo
