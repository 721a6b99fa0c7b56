#include "video/display/play_clock.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace YVideo {
namespace {

TEST(PlayClock, ThePositionAdvancesAtTheRateAndKeepsItsPlaceWhenThatChanges) {
  FakeClock time(7000);
  CAVPlaySyncTime clock;
  EXPECT_EQ(clock.GetUpdateTime(), 0u);
  clock.SetPlayTime(10000);
  time.Advance(500);
  EXPECT_EQ(clock.GetPlayTime(), 10500u);

  clock.SetRate(1.0);
  EXPECT_EQ(clock.GetUpdateTime(), 7000u);
  clock.SetRate(2.0);
  EXPECT_EQ(clock.GetUpdateTime(), 7500u);
  time.Advance(500);
  EXPECT_EQ(clock.GetPlayTime(), 11500u);

  clock.ResetClock();
  EXPECT_EQ(clock.GetUpdateTime(), 0u);
  EXPECT_EQ(clock.GetRate(), 1.0);
}

TEST(PlayClock, ANewRateLosesNoTimeToALocalClockThatMovesWhileItIsSet) {
  static uint32_t now = 1000;
  YBASELIB::ReplaceClock([] { return now += 10; });
  CAVPlaySyncTime clock;
  clock.SetPlayTime(5000);
  clock.SetRate(2.0);
  const uint32_t changedAt = clock.GetUpdateTime();
  const uint32_t position = clock.GetPlayTime();
  YBASELIB::ReplaceClock(nullptr);
  EXPECT_EQ(position, 5000 + (changedAt - 1010) + 2 * (now - changedAt));
}

TEST(PlayClock, BothTheLocalTimeAndThePositionMayWrap) {
  FakeClock time(0xFFFFFFF0);
  CAVPlaySyncTime clock;
  clock.SetPlayTime(0xFFFFFFFF - 9);
  time.Advance(110);
  EXPECT_EQ(clock.GetPlayTime(), 100u);
}

}  // namespace
}  // namespace YVideo
