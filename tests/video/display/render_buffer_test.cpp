/*
 * Checks when the render buffer releases packets, by comparing their sender times with a clock
 * that moves when told to. Push stamps and queues a packet; DueAfter moves the clock and drains
 * what is due. The wait reported by the final, empty call stays in the fixture, so a test sees
 * both which packets came out and how long the render thread would sleep. Packets leave in order
 * of arrival, even if their sender times are not in order.
 */
#include "video/display/render_buffer.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "tests/support/fake_clock.h"
#include "tests/video/display/display_testing.h"

namespace YVideo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class RenderBuffer : public testing::Test {
 protected:
  static constexpr bool kKey = true;

  RenderBuffer() { buffer_.SetPool(&pool_); }

  void Push(uint32_t timeMs, bool keyFrame = false, uint32_t length = 20) {
    // The length includes the header, so it may not be smaller than that; the payload is zeros
    // because nothing here decodes it.
    VideoPacket packet(length);
    VideoPacketHeader{kVideoCodecVp8, keyFrame, 64, 48, timeMs}.Write(packet.data());
    buffer_.PushPacket(packet.data(), length);
  }

  // The sender times of the packets that are due after that much more local time.
  std::vector<uint32_t> DueAfter(uint32_t elapsedMs) {
    time_.Advance(elapsedMs);
    std::vector<uint32_t> times;
    // The call that ends the loop finds nothing due, and its wait is the one the tests look at.
    while (const auto packet = buffer_.GetFrame(&waitMs_)) {
      times.push_back(VideoPacketHeader::Read(packet->GetPtr()).timeMs);
    }
    return times;
  }

  VideoLibrary library_;
  FakeClock time_;
  CAVPlaySyncTime audioClock_;
  // Declared before the buffer, so the pool is still there when the buffer is destroyed with
  // packets in it.
  PacketPool pool_{5};
  CVideoRenderBuffer buffer_;
  // No test expects 77, so a wait that was never written would be noticed.
  uint32_t waitMs_ = 77;
};

TEST_F(RenderBuffer, TheFirstPacketPlaysAtOnceAndTheRestAtTheirDistanceAlsoAcrossTheWrap) {
  EXPECT_THAT(DueAfter(0), IsEmpty());
  EXPECT_EQ(waitMs_, 10u);

  // 0xFFFFFFD8 lies 40 below the wrap, so the packet of time 0 is 40 ms later and not 49 days
  // earlier.
  for (const uint32_t time : {0xFFFFFFD8u, 0u, 100u}) Push(time);
  EXPECT_THAT(DueAfter(0), ElementsAre(0xFFFFFFD8));
  EXPECT_EQ(waitMs_, 40u);
  EXPECT_THAT(DueAfter(39), IsEmpty());
  EXPECT_EQ(waitMs_, 1u);
  EXPECT_THAT(DueAfter(1), ElementsAre(0));
  EXPECT_THAT(DueAfter(100), ElementsAre(100));
  EXPECT_EQ(waitMs_, 10u);

  // 3900 ms ahead of the clock, but one wait is at most 1000 ms.
  Push(4000);
  EXPECT_THAT(DueAfter(0), IsEmpty());
  EXPECT_EQ(waitMs_, 1000u);
}

TEST_F(RenderBuffer, ABacklogIsPlayedFasterUntilItIsGone) {
  // The queue spans 2500 ms and is played at 2.5 times the speed: 500 ms between packets become
  // 200, and the whole span takes 1000.
  for (uint32_t time = 5000; time <= 7500; time += 500) Push(time);
  EXPECT_THAT(DueAfter(0), ElementsAre(5000));
  EXPECT_EQ(waitMs_, 200u);
  EXPECT_THAT(DueAfter(1000), ElementsAre(5500, 6000, 6500, 7000, 7500));

  Push(7902);
  EXPECT_THAT(DueAfter(1), IsEmpty());
  // With the backlog gone, the remaining 400 ms take 400 ms again; at the raised speed they would
  // take 160.
  EXPECT_EQ(waitMs_, 400u);
}

TEST_F(RenderBuffer, OnlyAKeyFrameReplacesTwoSecondsOfPackets) {
  Push(5000, kKey);
  Push(6999);
  // The packets held at this point span 1999 ms, so the key frame joins them. Before the key frame
  // of 7200 they span 2100 ms and are dropped for it; the delta frame of 7100 did not trigger
  // that.
  Push(7000, kKey);
  Push(7100);
  EXPECT_EQ(TimesLogged(L"Render buffer overflow.\n"), 0);
  Push(7200, kKey);
  EXPECT_EQ(TimesLogged(L"Render buffer overflow.\n"), 1);
  EXPECT_THAT(DueAfter(0), ElementsAre(7200));
}

TEST_F(RenderBuffer, APacketOvertakenOnTheWayNeitherHurriesNorFlushes) {
  Push(5000, kKey);
  Push(5040);
  Push(4980);
  EXPECT_THAT(DueAfter(0), ElementsAre(5000));
  EXPECT_EQ(waitMs_, 40u);
  EXPECT_THAT(DueAfter(1), IsEmpty()) << "the clock runs at its own speed";
  // The late packet waits behind 5040, and is then due at once because its time has passed.
  EXPECT_THAT(DueAfter(39), ElementsAre(5040, 4980));

  Push(5080);
  Push(5020);
  // From the first packet held to the last that came is 5020 - 5080, which as an unsigned number
  // is almost 2^32 and would pass for a huge backlog.
  Push(5120, kKey);
  EXPECT_EQ(TimesLogged(L"overflow"), 0);
  EXPECT_THAT(DueAfter(40), ElementsAre(5080, 5020));
  EXPECT_THAT(DueAfter(40), ElementsAre(5120));
}

// Measured from the latest packet held, not from the last one that came.
TEST_F(RenderBuffer, APacketOvertakenOnTheWayLeavesTheQueuedTimeAsItWas) {
  for (uint32_t time = 5000; time <= 5400; time += 100) Push(time);
  Push(4950);
  // Counted back from 5400, this keeps 5300 and 5400, and also 4950 because it stands behind them.
  // Counted back from 4950, it would have kept more.
  buffer_.Flush(200);
  EXPECT_THAT(DueAfter(0), ElementsAre(5300));
  EXPECT_THAT(DueAfter(100), ElementsAre(5400, 4950));

  Push(6000, kKey);
  Push(8000);
  // The packets held span 2000 ms, up to 8000. Measured up to 5990, the span would be negative and
  // the next key frame would drop nothing.
  Push(5990);
  EXPECT_EQ(TimesLogged(L"Render buffer overflow.\n"), 0);
  Push(8040, kKey);
  EXPECT_EQ(TimesLogged(L"Render buffer overflow.\n"), 1);
}

TEST_F(RenderBuffer, ABacklogWithAnOvertakenPacketLastIsPlayedAsFast) {
  for (uint32_t time = 5000; time <= 7500; time += 500) Push(time);
  Push(5100);
  EXPECT_THAT(DueAfter(0), ElementsAre(5000));
  // 500 ms at 2.5 times the speed, as without the late packet: the backlog reaches to 7500 and not
  // to 5100.
  EXPECT_EQ(waitMs_, 200u);
}

TEST_F(RenderBuffer, AJumpOfFiveSecondsEitherWayStartsTheClockAnew) {
  // The steps are +5000, -5000 and one of more than half the range of 32 bits. No time passes, so
  // without a new start the packet of 55000 would wait 5000 ms.
  for (const uint32_t time : {50000u, 55000u, 50000u, 0x90000000u}) {
    Push(time);
    Push(time + 40);
    EXPECT_THAT(DueAfter(0), ElementsAre(time));
    // Removes the second packet, which is 40 ms ahead, so that the next round's first packet heads
    // the queue.
    buffer_.FlushAll();
  }
}

TEST_F(RenderBuffer, AnExternalClockLeadsForAsLongAsItIsFresh) {
  buffer_.SetExternalClock(&audioClock_);
  // The audio stands 300 ms before the packet, which therefore waits although it is the first.
  audioClock_.SetPlayTime(4700);
  Push(5000);
  EXPECT_THAT(DueAfter(0), IsEmpty());
  EXPECT_THAT(DueAfter(300), ElementsAre(5000));

  // The audio falls behind, and the video waits for it from the next sync on.
  audioClock_.SetPlayTime(4000);
  Push(5100);
  // By its own clock the video would be past 5100 by now, but the audio has reached 4701. The
  // packet comes after 701 + 399 = 1100 ms, the distance from 4000.
  EXPECT_THAT(DueAfter(701), IsEmpty());
  EXPECT_THAT(DueAfter(399), ElementsAre(5100));

  // Taken at its word, it would now hold the video for good.
  audioClock_.SetRate(0);
  Push(7100);
  // From 5100 to 7100 in 2000 ms: the buffer runs on by itself at normal speed.
  EXPECT_THAT(DueAfter(2000), ElementsAre(7100));
}

// The audio clock, as read by a thread that the system holds up right after the read, once.
class HeldUpClock final : public IPlaySyncTime {
 public:
  HeldUpClock(FakeClock* time, uint32_t holdMs) : time_(time), holdMs_(holdMs) {}

  int WINAPI SetPlayTime(uint32_t milliseconds) override {
    return clock_.SetPlayTime(milliseconds);
  }
  uint32_t WINAPI GetPlayTime() override {
    const uint32_t position = clock_.GetPlayTime();
    // The position is read before the time moves, so the caller gets a value that is already out
    // of date by the hold. The exchange leaves 0, so later reads are not held up.
    time_->Advance(std::exchange(holdMs_, 0));
    return position;
  }
  int WINAPI SetRate(double rate) override { return clock_.SetRate(rate); }
  double WINAPI GetRate() override { return clock_.GetRate(); }
  uint32_t WINAPI GetUpdateTime() override { return clock_.GetUpdateTime(); }
  int WINAPI ResetClock() override { return clock_.ResetClock(); }

 private:
  CAVPlaySyncTime clock_;
  FakeClock* const time_;
  uint32_t holdMs_;
};

TEST_F(RenderBuffer, AThreadHeldUpWhileItReadsTheExternalClockDoesNotFallBehindIt) {
  HeldUpClock audio(&time_, 120);
  buffer_.SetExternalClock(&audio);
  audio.SetPlayTime(5000);
  for (uint32_t time = 5000; time <= 5160; time += 40) Push(time);
  // The reading of 5000 is 120 ms old when it returns, so the audio is really at 5120. Pairing it
  // with the time after the hold would release 5000 alone and leave the video 120 ms late.
  EXPECT_THAT(DueAfter(0), ElementsAre(5000, 5040, 5080, 5120));
  EXPECT_THAT(DueAfter(40), ElementsAre(5160));
}

TEST_F(RenderBuffer, FlushKeepsTheNewestPackets) {
  for (uint32_t time = 5000; time <= 5400; time += 100) Push(time);
  // 5200 is exactly 200 ms older than the newest packet and is dropped already.
  buffer_.Flush(200);
  EXPECT_THAT(DueAfter(0), ElementsAre(5300));
  EXPECT_THAT(DueAfter(100), ElementsAre(5400));
}

TEST_F(RenderBuffer, AFloodEmptiesTheQueueUntilTheNextKeyFrame) {
  constexpr size_t kLimit = CVideoRenderBuffer::kMaxQueuedBytes;
  constexpr size_t kMostPackets = kLimit / CVideoRenderBuffer::kMinPacketCost;
  // Three ways to reach the limit: 16 packets of 1 MiB fit and one more does not; tiny packets are
  // charged a minimum cost, which bounds their number; and a single packet can be too large by
  // itself.
  const std::pair<uint32_t, size_t> floods[] = {{1 << 20, 16}, {8, kMostPackets}, {kLimit + 1, 0}};
  for (const auto& [length, fitting] : floods) {
    VideoLibrary::Log().Clear();
    // A time of 0 never comes due.
    for (size_t i = 0; i < fitting; ++i) Push(0, false, length);
    EXPECT_EQ(TimesLogged(L"overflow"), 0);
    // The first of the three empties the queue and is logged; the others are dropped silently
    // while a key frame is awaited.
    for (int i = 0; i < 3; ++i) Push(0, false, length);
    EXPECT_EQ(TimesLogged(L"overflow"), 1);

    // A delta frame does not end the wait for a key frame, so the queue stays empty.
    Push(5000);
    waitMs_ = 0;
    EXPECT_THAT(DueAfter(0), IsEmpty());
    EXPECT_EQ(waitMs_, 10u) << "the render thread would spin";
    Push(5000, kKey);
    Push(5000);
    EXPECT_THAT(DueAfter(0), ElementsAre(5000, 5000));
  }
  // Over all three floods the pool makes no more items than the queue can hold, plus the 5 it
  // began with.
  EXPECT_LE(pool_.GetTotal(), kMostPackets + 5);
}

TEST_F(RenderBuffer, ItemsKeepTheirMemoryUnlessThereAreVeryManyOfThem) {
  const VideoPacket large(100000);
  const auto capacityAfterUse = [&] {
    // The returned owner is a temporary, so the item is back in the pool by the end of this
    // statement. The plain pointer stays usable because the pool keeps the item.
    const YBASELIB::YFlexBufferItem* const item = buffer_.CopyPacket(large.data(), 100000).get();
    return item->GetCapacity();
  };
  EXPECT_EQ(capacityAfterUse(), 100000u);
  // With thousands of items in the pool, one that comes back gives up its memory, which bounds
  // what idle items hold.
  pool_.Grow(4000);
  EXPECT_EQ(capacityAfterUse(), 0u);
}

}  // namespace
}  // namespace YVideo
