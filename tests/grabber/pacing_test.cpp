// The pacing thread and the callbacks that feed it, against a position that the test sets.

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <vector>

#include "grabber/media_file_graph.h"
#include "tests/grabber/installed_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/waiting.h"

namespace {

using namespace ZaMedia;
using testing::ElementsAre;

// Only the current position is implemented. The pacing thread reads these members while the test
// writes them, hence the atomics; the hook is a plain function object and must be set before
// SetCallback lets the thread look.
struct FakePosition : ComObject<IMediaPosition> {
  HRESULT WINAPI get_CurrentPosition(REFTIME* seconds) override {
    // The hook runs before the position is read and before the look is counted, so during the
    // first look it still sees a count of zero.
    if (duringLook) duringLook();
    *seconds = now;
    ++looks;
    return result;
  }

  HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI get_Duration(REFTIME*) override { return E_NOTIMPL; }
  HRESULT WINAPI put_CurrentPosition(REFTIME) override { return E_NOTIMPL; }
  HRESULT WINAPI get_StopTime(REFTIME*) override { return E_NOTIMPL; }
  HRESULT WINAPI put_StopTime(REFTIME) override { return E_NOTIMPL; }
  HRESULT WINAPI get_PrerollTime(REFTIME*) override { return E_NOTIMPL; }
  HRESULT WINAPI put_PrerollTime(REFTIME) override { return E_NOTIMPL; }
  HRESULT WINAPI put_Rate(double) override { return E_NOTIMPL; }
  HRESULT WINAPI get_Rate(double*) override { return E_NOTIMPL; }
  HRESULT WINAPI CanSeekForward(LONG*) override { return E_NOTIMPL; }
  HRESULT WINAPI CanSeekBackward(LONG*) override { return E_NOTIMPL; }
  void* FindInterface(REFIID) override { return nullptr; }

  std::atomic<double> now = 0;
  std::atomic<HRESULT> result = S_OK;
  std::atomic<int> looks = 0;
  std::function<void()> duringLook;
};

// Queues buffers through the audio callback and records what the pacing thread releases.
class Pacing : public testing::Test {
 protected:
  // Format, context and position are in place before the thread starts. At 16000 bytes a second,
  // the default buffer of 160 bytes lasts 10 ms.
  Pacing() {
    state.results.audioFormat = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    state.callbackContext = &released;
    graph.position = position;
    graph.pacing.Start(&graph);
  }

  // Until then the thread leaves the queue alone.
  void SetCallback() {
    state.audioCallback = [](void* recorder, double seconds, const uint8_t* data, uint32_t length) {
      static_cast<StreamRecorder*>(recorder)->OnRawData(seconds, data, length);
    };
  }

  void Write(double seconds, std::vector<uint8_t> data = std::vector<uint8_t>(160)) {
    graph.audioCallback.BufferCB(seconds, data.data(), data.size());
  }

  // Returns everything released so far, which may be more than was awaited, or less after a
  // timeout. Comparing the whole list therefore exposes surplus buffers too.
  std::vector<double> ReleasedTimes(size_t awaited) {
    WaitUntil([&] { return released.Count() >= awaited; });
    std::vector<double> times;
    for (const auto& item : released.Items()) times.push_back(item.seconds);
    return times;
  }

  // Three more looks give the thread the chance to release a buffer that it should hold back.
  void WaitForMoreLooks() {
    ASSERT_TRUE(WaitUntil([&, goal = position->looks + 3] { return position->looks >= goal; }));
  }

  // Members are destroyed in reverse order: the graph goes first, while the state that it points
  // to and the log still exist.
  InstalledLog log;
  StreamRecorder released;
  const ComPtr<FakePosition> position = MakeCom<FakePosition>();
  GraphState state;
  MediaFileGraph graph{&state};
};

// Up to 0.15 s ahead there is no wait. Beyond that, half of the excess is slept: 0.165 s leaves 15
// ms, and 7.5 is cut to 7.
TEST_F(Pacing, SleepsHalfTheWaitButOneToTenMilliseconds) {
  EXPECT_EQ(PacingDelayMs(-1), 0u);
  EXPECT_EQ(PacingDelayMs(0.15), 0u);
  EXPECT_EQ(PacingDelayMs(0.1500001), 1u);
  EXPECT_EQ(PacingDelayMs(0.165), 7u);
  EXPECT_EQ(PacingDelayMs(2), 10u);
}

// At position 10 the buffers up to 10.125 lie within 0.15 s and go out, equal times included,
// while 10.25 must wait. At 10.11 it is 0.14 s ahead and follows.
TEST_F(Pacing, ReleasesEachBufferShortlyBeforeItsTime) {
  position->now = 10;
  for (const double start : {10.0, 10.125, 10.125, 10.25, 12.0}) Write(start);
  SetCallback();
  ReleasedTimes(3);
  WaitForMoreLooks();
  EXPECT_THAT(ReleasedTimes(3), ElementsAre(10, 10.125, 10.125));
  EXPECT_TRUE(log->Contains(
      L"Get Audio Data>:StartTime = 10.25000,EndTime = 10.26000,Current Time = 10.00000\n"));

  position->now = 10.11;
  ReleasedTimes(4);
  WaitForMoreLooks();
  EXPECT_EQ(released.Count(), 4u);

  // Without a position that can be trusted there is no pacing.
  position->result = S_FALSE;
  // The last buffer goes out although it is almost two seconds ahead of the position.
  EXPECT_THAT(ReleasedTimes(5), ElementsAre(10, 10.125, 10.125, 10.25, 12));
}

// The thread has taken the buffer for 5 and is looking at the position when the one for 0 is
// written. That step back discards both 5 and the queued 6.
TEST_F(Pacing, ABackwardsJumpDropsTheQueueAndTheBufferInHand) {
  Write(5);
  Write(6);
  position->duringLook = [&] {
    if (position->looks == 0) Write(0);
  };
  SetCallback();
  EXPECT_THAT(ReleasedTimes(1), ElementsAre(0));
  EXPECT_TRUE(log->Contains(L"Clear All BusyBuffer"));

  // Going forward again is no jump: 7 is long due at position 100 and is released.
  position->now = 100;
  Write(7);
  EXPECT_THAT(ReleasedTimes(2), ElementsAre(0, 7));
}

// The queue holds 300, so of 302 buffers those for 0 and 1 are dropped. The logged 299 is the
// count just after one was removed to make room.
TEST_F(Pacing, AFullQueueDropsItsOldestBuffer) {
  for (int i = 0; i < 302; ++i) Write(i);
  EXPECT_TRUE(log->Contains(L"Buffer Full,Clear One BusyBuffer,BusyCount = 299.\n"));
  position->now = 1000;
  SetCallback();
  const std::vector<double> times = ReleasedTimes(300);
  ASSERT_EQ(times.size(), 300u);
  EXPECT_EQ(times.front(), 2);
  EXPECT_EQ(times.back(), 301);
}

// No callback is ever set here, so Stop has to end the thread while a buffer is still queued, and
// that buffer stays counted.
TEST_F(Pacing, StopsWhileItWaitsForACallback) {
  Write(0);
  graph.pacing.Stop();
  EXPECT_TRUE(log->Contains(L"Leave CAudioBufferThread.\n"));
  EXPECT_EQ(graph.pacing.GetBusyCount(), 1u);
}

// At -5000 samples keep half their distance from silence, cut towards it: in 8 bits, where silence
// is 128, 228 becomes 178 and 27 becomes 78. Values below -10000 mute, and those above 0 change
// nothing. Since nothing is released before SetCallback, the differing results show that volume
// and width are taken when a buffer is written.
TEST_F(Pacing, TheCallbacksVolumeScalesSamplesAboutSilence) {
  graph.audioCallback.SetVolume(-5000);
  Write(0, {0xE9, 0x03, 0x17, 0xFC, 0x7F});  // 1001, -1001 and a stray byte.
  state.results.audioFormat.wBitsPerSample = 8;
  Write(0, {128, 228, 27});
  graph.audioCallback.SetVolume(-20000);
  Write(0, {0, 255});
  graph.audioCallback.SetVolume(100);
  Write(0, {0, 255});

  SetCallback();
  ASSERT_EQ(ReleasedTimes(4).size(), 4u);
  const auto items = released.Items();
  EXPECT_THAT(items[0].data, ElementsAre(0xF4, 0x01, 0x0C, 0xFE, 0x7F));  // 500, -500.
  EXPECT_THAT(items[1].data, ElementsAre(128, 178, 78));
  EXPECT_THAT(items[2].data, ElementsAre(128, 128));
  EXPECT_THAT(items[3].data, ElementsAre(0, 255));
}

TEST(RateMeter, ReportsEveryFifteenSecondsEvenForRawVideo) {
  // The millisecond counter wraps to zero during the first interval, so elapsed time must come
  // from an unsigned difference.
  FakeClock clock(UINT32_MAX - 5000);
  CBitrateCalculator meter;
  uint32_t kbps = 0;
  uint32_t fps = 0;
  // 750 x 2500 bytes are 15,000,000 bits; over 15 s that is 1000 kbit/s and 50 frames a second.
  for (int i = 0; i < 750; ++i) meter.Add(2500);
  clock.Advance(14999);
  EXPECT_FALSE(meter.GetRate(&kbps, &fps));
  clock.Advance(1);
  EXPECT_TRUE(meter.GetRate(&kbps, &fps));
  EXPECT_THAT((std::vector{kbps, fps}), ElementsAre(1000, 50));

  // These 5,598,720,000 bytes do not fit in 32 bits. The refusal that follows shows that a report
  // starts a new interval.
  for (int i = 0; i < 900; ++i) meter.Add(1920 * 1080 * 3);
  EXPECT_FALSE(meter.GetRate(&kbps, &fps));
  clock.Advance(15000);
  EXPECT_TRUE(meter.GetRate(&kbps, &fps));
  EXPECT_THAT((std::vector{kbps, fps}), ElementsAre(2985984, 60));
}

}  // namespace
