/*
 * Tests the level meter and the silence detector of the audio library. The meter cases run on a
 * fake clock, because the level depends on when Update is called as much as on the samples; the
 * detector case counts frames instead of time.
 */
#include <gmock/gmock.h>

#include "audio/energy_filter.h"
#include "audio/silence_detection.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_sound.h"

namespace YAUDIOFILTER {
namespace {

void Feed(CEnergyFilter& meter, const Samples& samples) {
  meter.Update(BytesOf(samples).data(), BytesOf(samples).size());
}

TEST(CEnergyFilter, MapsTheAverageMagnitudeToALevel) {
  FakeClock clock;
  for (const auto& [sample, level] :
       {std::pair{0, 0}, {3, 0}, {-1000, 59}, {32767, 98}, {-32768, 100}}) {
    CEnergyFilter meter;
    meter.Init();
    // Their sum needs more than 32 bits.
    Feed(meter, Samples(140000, sample));
    clock.Advance(100);
    Feed(meter, {});
    EXPECT_EQ(meter.GetLevel(), level) << sample;
  }
}

TEST(CEnergyFilter, RefreshesEvery100MsFromEarlierCallsAndGoesStale) {
  // Starts 50 ms before the 32-bit tick count wraps, so the first interval crosses zero.
  FakeClock clock(UINT32_MAX - 50);
  CEnergyFilter meter;
  meter.Init();
  clock.Advance(99);
  Feed(meter, Samples(10, INT16_MIN));
  EXPECT_EQ(meter.GetLevel(), 0);
  clock.Advance(1);
  // This call sets the level from the earlier samples alone; its own 1000s wait for the next
  // refresh, which gives 59.
  Feed(meter, Samples(10, 1000));
  clock.Advance(500);
  EXPECT_EQ(meter.GetLevel(), 100);
  clock.Advance(1);
  EXPECT_EQ(meter.GetLevel(), 0);
  Feed(meter, {});
  EXPECT_EQ(meter.GetLevel(), 59);
}

TEST(GetEnergySumFunction, KnowsFourFormats) {
  const int16_t values[] = {-2, 0x0183};
  for (const uint32_t channels : {1, 2}) {
    EXPECT_EQ(GetEnergySumFunction(channels, 16)(values, 2), 2u + 0x0183);
    // The 8-bit sums take the low seven bits of the bytes FE, FF, 83 and 01.
    EXPECT_EQ(GetEnergySumFunction(channels, 8)(values, 4), 0x7Eu + 0x7F + 3 + 1);
  }
  EXPECT_EQ(GetEnergySumFunction(3, 16), nullptr);
  EXPECT_EQ(GetEnergySumFunction(1, 24), nullptr);
}

TEST(CSilenceDetectionWebRTC, NeedsFiftyQuietFramesInARow) {
  CSilenceDetectionWebRTC detector;
  const Samples quiet(320);
  const auto framesUntilSilence = [&] {
    // Counts the call that reports silence; 100 means that 99 calls did not.
    int frames = 1;
    while (frames < 100 && !detector.IsSilence(quiet.data(), 320)) ++frames;
    return frames;
  };
  EXPECT_EQ(framesUntilSilence(), 100);
  ASSERT_TRUE(detector.Init(320, 16000));
  EXPECT_EQ(framesUntilSilence(), 50);
  EXPECT_EQ(framesUntilSilence(), 1);

  // A frame of the wrong length is not silence and starts the count again.
  EXPECT_FALSE(detector.IsSilence(quiet.data(), 100));
  EXPECT_EQ(framesUntilSilence(), 50);

  const Samples speech = SyntheticSpeech(16000, 200);
  for (size_t start = 0; start < speech.size(); start += 320)
    detector.IsSilence(&speech[start], 320);
  EXPECT_NEAR(framesUntilSilence(), 60, 10);
  detector.Uninit();
  EXPECT_EQ(framesUntilSilence(), 100);
}

}  // namespace
}  // namespace YAUDIOFILTER
