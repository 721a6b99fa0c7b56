// The built DLL under a host's control, in real time. A busy machine may delay or drop data, so the
// checks are on what arrives and in which order, and wait for it rather than for a time.

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/directshow/interfaces.h"
#include "platform/wide_text.h"
#include "tests/grabber/decoding.h"
#include "tests/support/clip.h"
#include "tests/support/grabber_host.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"

namespace {

// Long enough that no test reaches its end by waiting.
const Clip kLongClip = {.name = L"long.avi",
                        .seconds = 60,
                        .videoCodec = "mpeg4",
                        .audioCodec = "pcm_s16le",
                        .sampleRate = 16000};

// Only for showing that nothing happens.
void Linger(DWORD milliseconds) {
  // The condition never holds, so the wait lasts for its full time.
  WaitUntil([] { return false; }, milliseconds);
}

// The goal is fixed when the wait begins, so items that had already arrived do not count towards
// it.
bool WaitForMore(const StreamRecorder& recorder, size_t count) {
  return WaitUntil([&, goal = recorder.Count() + count] { return recorder.Count() >= goal; });
}

// Waits until the count has not changed for a while, and returns it.
size_t SettledCount(const StreamRecorder& recorder) {
  // Ends only when 400 ms pass without a new item, so the stream must have been paused beforehand.
  for (size_t count = recorder.Count();; count = recorder.Count()) {
    Linger(400);
    if (recorder.Count() == count) return count;
  }
}

VideoPacketHeader VideoHeader(const StreamRecorder::Item& packet) {
  return VideoPacketHeader::Read(packet.data.data());
}

// This process's filter graphs, found as a graph viewer finds them.
std::vector<ComPtr<IUnknown>> RunningGraphs() {
  // The filter graph manager's objects are listed in the running object table by moniker. An
  // enumeration that fails leaves no enumerator and gives an empty list. The pointers returned
  // keep their graphs alive until the caller drops them.
  ComPtr<IRunningObjectTable> table;
  ComPtr<IEnumMoniker> monikers;
  ComPtr<IBindCtx> context;
  GetRunningObjectTable(0, table.Put());
  CreateBindCtx(0, context.Put());
  table->EnumRunning(monikers.Put());

  std::vector<ComPtr<IUnknown>> graphs;
  for (ComPtr<IMoniker> moniker; monikers && monikers->Next(1, moniker.Put(), nullptr) == S_OK;) {
    wchar_t* text = nullptr;
    moniker->GetDisplayName(context.Get(), nullptr, &text);
    const std::wstring name = Owned<wchar_t*, CoTaskMemFree>(text).get();
    // The name ends in the process id as eight hexadecimal digits, 4660 giving "pid 00001234",
    // which excludes the graphs of other processes.
    if (name.starts_with(L"!FilterGraph ") &&
        name.ends_with(FormatWide(L" pid %08x", GetCurrentProcessId()))) {
      table->GetObject(moniker.Get(), graphs.emplace_back().Put());
    }
  }
  return graphs;
}

// Each test begins with the long clip open and not yet running.
class Playback : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host.Open(MakeClip(kLongClip)), S_OK); }

  bool BothStreamsFlow() { return WaitForMore(host.audio, 3) && WaitForMore(host.video, 3); }
  bool Run() { return host.SetState(kMediaRunning) == S_OK && BothStreamsFlow(); }
  // Polls, because a change of state may take time. The 9 is written first so that a value left
  // from an earlier answer cannot pass for a new one.
  bool Reaches(MediaPlayState state) {
    return WaitUntil([&] {
      host.param.playState = 9;
      return host.Control(kMediaGetPlayState) == S_OK && host.param.playState == state;
    });
  }

  // Declared before the host and so destroyed after it; DecodeVideo needs it alive as well.
  VideoLibrary library;
  GrabberHost host;
};

// Walks through stopped, running, paused, running and stopped, and then runs once more. The paused
// stretch is the delicate one: no sound may be lost or repeated across it.
TEST_F(Playback, GivesPacketsOnlyWhileItRuns) {
  EXPECT_TRUE(Reaches(kMediaStopped));
  Linger(200);
  EXPECT_EQ(host.rawAudio.Count() + host.rawVideo.Count(), 0u);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Reaches(kMediaRunning));

  ASSERT_EQ(host.SetState(kMediaPaused), S_OK);
  EXPECT_TRUE(Reaches(kMediaPaused));
  const double pausedAt = host.Position();
  // Data under way at the moment of the pause may still arrive, so both streams have to fall
  // silent before counts are compared.
  SettledCount(host.audio);
  SettledCount(host.video);
  EXPECT_EQ(host.Position(), pausedAt);
  // The renderer has drawn more audio than this, which waits in the grabber.
  const size_t released = host.rawAudio.Count();
  // Pacing releases sound up to 0.15 s ahead of the position; the rest of the 0.2 is tolerance.
  EXPECT_LE(host.rawAudio.Items().back().seconds, pausedAt + 0.2);

  ASSERT_TRUE(Run());
  ASSERT_TRUE(WaitForMore(host.rawAudio, 1));
  const auto buffers = host.rawAudio.Items();
  // The last buffer before the pause. The next must start where this one ends: after 3200 bytes at
  // 32000 bytes a second from 1.0 s, that is 1.1 s.
  const auto& last = buffers[released - 1];
  const double bytesPerSecond = host.param.audioFormat.nAvgBytesPerSec;
  EXPECT_NEAR(buffers[released].seconds, last.seconds + last.data.size() / bytesPerSecond, 0.002);

  // A state value of 3 is answered with success and changes nothing.
  EXPECT_EQ(host.SetState(static_cast<MediaPlayState>(3)), S_OK);
  EXPECT_TRUE(Reaches(kMediaRunning));
  EXPECT_EQ(host.SetState(kMediaStopped), S_OK);
  EXPECT_TRUE(Reaches(kMediaStopped));
  EXPECT_TRUE(Run());
  // Neither pausing nor stopping may count as reaching the end.
  EXPECT_EQ(host.EndsNotified(), 0u);
}

// Seeks forwards to 37 and back to 13 while paused, then twice while running. Picture, raw sound
// and encoded sound must each show the new place.
TEST_F(Playback, ASeekEitherWayResumesAtTheRightPlace) {
  ASSERT_TRUE(Run());
  for (const int second : {37, 13}) {
    SCOPED_TRACE(second);
    ASSERT_EQ(host.SetState(kMediaPaused), S_OK);
    // Both streams settle before the recorders are cleared; otherwise packets from the old place
    // could land among the new ones.
    SettledCount(host.audio);
    SettledCount(host.video);
    // A fresh encoder, so that the packets from here on can be decoded by themselves.
    EncoderParams settings = host.Encoder();
    // The new value itself does not matter, only that the settings differ from those in use.
    ++settings.Bitrate;
    ASSERT_EQ(host.SetEncoder(settings), S_OK);
    host.ClearRecorders();

    ASSERT_EQ(host.Seek(second), S_OK);
    EXPECT_NEAR(host.Position(), second, 0.01);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(WaitUntil([&] { return host.rawAudio.Items().back().seconds > second + 0.9; }));
    ASSERT_TRUE(BothStreamsFlow());
    EXPECT_GT(host.Position(), second);

    const DecodedPicture picture = DecodeVideo(host.video.Items()).at(0);
    // The picture shows the last digit of the second, 7 for 37 and 3 for 13.
    EXPECT_EQ(SecondShown(picture.i420, picture.width, picture.height), second % 10);

    // Audio that was queued at the old place may come first.
    const auto buffers = host.rawAudio.Items();
    // Within two seconds of the target lies only sound from after the seek, as the old place is
    // much further away. The first such buffer is then held to a tenth of a second.
    const auto resumed = std::ranges::find_if(
        buffers, [&](const auto& buffer) { return std::abs(buffer.seconds - second) < 2; });
    ASSERT_NE(resumed, buffers.end());
    EXPECT_NEAR(resumed->seconds, second, 0.1);
    const Samples sound = DecodeAudio(host.audio.Items());
    // Blocks of 640 samples are 40 ms each. Old sound may precede the new and a block may straddle
    // two pitches, so three matching blocks are enough.
    int blocksOfThatSecond = 0;
    for (auto rest = std::span(sound); rest.size() >= 640; rest = rest.subspan(640)) {
      const double pitch = PitchOf(rest.first(640), kPacketSampleRate);
      blocksOfThatSecond += std::abs(pitch - ClipPitch(second)) < 30;
    }
    EXPECT_GE(blocksOfThatSecond, 3);
  }

  // Also without a pause.
  ASSERT_EQ(host.Seek(2), S_OK);
  // The last sound released was beyond 13.9 s, so a time below 12 can only come from after the
  // seek to 2.
  EXPECT_TRUE(WaitUntil([&] { return host.rawAudio.Items().back().seconds < 12; }));
  // Half a second is left to play, after which the end must be reported exactly once.
  ASSERT_EQ(host.Seek(kLongClip.seconds - 0.5), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return host.EndsNotified() == 1; }, 40000));
}

// Measures the frame rate from the times in the packet headers, not from when the packets arrive.
TEST_F(Playback, ThinsTheFramesOutToTheRateAskedFor) {
  ASSERT_TRUE(Run());
  for (const int rate : {5, 15}) {
    EncoderParams settings = host.Encoder();
    settings.FrameRate = rate;
    ASSERT_EQ(host.SetEncoder(settings), S_OK);

    // The rate control truncates, which lets up to one more frame a second through. Load can lose
    // frames, so it is enough that one stretch of two seconds is right.
    const auto isRight = testing::AllOf(testing::Ge(0.9 * rate), testing::Le(rate + 1.1));
    // Zero lies outside the range, so at least one stretch is measured.
    double measured = 0;
    for (int attempt = 0; attempt < 10 && !testing::Value(measured, isRight); ++attempt) {
      host.video.Clear();
      // 2 * rate + 1 packets enclose 2 * rate intervals. At a rate of 5 that is 11 packets and 10
      // intervals, which should span 2000 ms.
      ASSERT_TRUE(WaitForMore(host.video, 2 * rate + 1));
      const auto packets = host.video.Items();
      const uint32_t spanMs = VideoHeader(packets.back()).timeMs - VideoHeader(packets[0]).timeMs;
      measured = (packets.size() - 1) * 1000.0 / spanMs;
    }
    EXPECT_THAT(measured, isRight);
  }
}

// A decoder can only start at a key frame, so each switch of the video codec must open with one.
TEST_F(Playback, ChangesItsCodecsWhileItPlays) {
  ASSERT_TRUE(Run());
  for (const int codec : {kVideoCodecVp8, kVideoCodecXvid}) {
    EncoderParams settings = host.Encoder();
    settings.CodecID = codec;
    // Cleared before the switch, so the first packet of the new codec cannot be missed. Packets of
    // the old one may still slip in and are filtered out below.
    host.video.Clear();
    ASSERT_EQ(host.SetEncoder(settings), S_OK);
    ASSERT_TRUE(WaitForMore(host.video, 4));
    auto packets = host.video.Items();
    std::erase_if(packets, [&](const auto& each) { return VideoHeader(each).codecId != codec; });
    ASSERT_GE(packets.size(), 3u);
    // The recorder was told of the key frame separately from the packet's header, and the two must
    // agree.
    EXPECT_TRUE(packets[0].keyFrame && VideoHeader(packets[0]).keyFrame);
    EXPECT_FALSE(packets[1].keyFrame);
    const DecodedPicture picture = DecodeVideo(packets).back();
    EXPECT_EQ(WrongCornersI420(picture.i420, picture.width, picture.height), "");
  }

  ASSERT_EQ(host.SetAudioCodec(kAudioCodecG7221_12000), S_OK);
  ASSERT_TRUE(WaitForMore(host.audio, 2));
  // The last of two new packets is taken, since the first may still have been coded by the old
  // codec.
  const std::vector<uint8_t> packet = host.audio.Items().back().data;
  EXPECT_EQ(AudioPacketHeader::Read(packet.data()).codecId, kAudioCodecG7221_12000);
  // At 12000 bit/s a 20 ms frame has 240 bits, or 30 bytes, and the packet carries two of them.
  EXPECT_EQ(packet.size(), AudioPacketHeader::kSize + 2 * 30);
}

// Reads the values back through the host's record and again from the graph itself.
TEST_F(Playback, SetsVolumeAndBalanceOnTheGraph) {
  const auto roundTrip = [&](int32_t MediaGraberParam::*field, MediaGraberCommand set,
                             MediaGraberCommand get, int32_t value) {
    host.param.*field = value;
    EXPECT_EQ(host.Control(set), S_OK);
    // Overwrites what was just set, so the value returned must have come from the get command.
    host.param.*field = 1;
    EXPECT_EQ(host.Control(get), S_OK);
    return host.param.*field;
  };
  const auto volume = [&](int32_t value) {
    return roundTrip(&MediaGraberParam::volume, kMediaSetVolume, kMediaGetVolume, value);
  };
  EXPECT_EQ(volume(100), 0);
  EXPECT_EQ(volume(-20000), -10000);
  // The graph's scale is half as fine: -6001 becomes -3000 there and comes back as -6000. Values
  // outside -10000 to 0 are clamped. Balance is passed on unchanged.
  EXPECT_EQ(volume(-6001), -6000);
  EXPECT_EQ(roundTrip(&MediaGraberParam::balance, kMediaSetBalance, kMediaGetBalance, -2500),
            -2500);

  const auto graphs = RunningGraphs();
  ASSERT_EQ(graphs.size(), 1u);
  const auto renderer = graphs[0].As<IBasicAudio>(IID_IBasicAudio);
  long value = 0;
  renderer->get_Volume(&value);
  EXPECT_EQ(value, -3000);
  renderer->get_Balance(&value);
  EXPECT_EQ(value, -2500);

  // A command that fails leaves the record as the host wrote it.
  host.param.balance = 20000;
  // An impossible duration serves as a marker, which copying results back would overwrite.
  host.param.duration = -1;
  EXPECT_EQ(host.Control(kMediaSetBalance), E_FAIL);
  EXPECT_EQ(host.grabber->Control(&host.param, 9), E_FAIL);
  EXPECT_EQ(host.param.duration, -1);
}

// Reads the pixels from the screen, first over the whole client area and then inside a smaller
// rectangle. An empty text means that all corners have the right colours.
TEST_F(Playback, ShowsTheVideoInsideTheHostsWindow) {
  const auto shownAt = [&](RECT place) {
    const ScreenPicture screen = host.window.Read();
    return WrongCorners(place.right - place.left, place.bottom - place.top, [&](int x, int y) {
      const COLORREF colour = screen.At(place.left + x, place.top + y);
      return TestColor{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    });
  };
  ASSERT_TRUE(Run());
  RECT place = {};
  GetClientRect(host.window.Handle(), &place);
  // The picture reaches the screen some time after the packets flow, so the check is repeated
  // until it passes.
  EXPECT_TRUE(WaitUntil([&] { return shownAt(place).empty(); })) << shownAt(place);

  place = host.param.videoRect = {100, 60, 300, 180};
  ASSERT_EQ(host.Control(kMediaSetVideoRect), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return shownAt(place).empty(); })) << shownAt(place);

  host.Close();
  // Closing must also take the video's child window away from the host's window.
  EXPECT_EQ(GetWindow(host.window.Handle(), GW_CHILD), nullptr);
}

// The extra sinks remove themselves from inside their own delivery, so the sources must cope with
// a list that changes while they work through it. Run still waits for the host's sinks, which must
// go on receiving.
TEST_F(Playback, ASinkMayRemoveItselfAndNeedsNoRawCallback) {
  StreamRecorder audioOnce;
  StreamRecorder videoOnce;
  audioOnce.afterItem = [&] { host.audioSource->RemoveSink(&audioOnce); };
  videoOnce.afterItem = [&] { host.videoSource->RemoveSink(&videoOnce); };
  host.audioSource->AddSink(&audioOnce, 1);
  host.videoSource->AddSink(&videoOnce, 2);
  host.param.audioCallback = host.param.videoCallback = nullptr;
  EXPECT_TRUE(Run());
  // Closed while the two local recorders still exist.
  host.Close();
  EXPECT_EQ(audioOnce.Count(), 1u);
  EXPECT_EQ(videoOnce.Count(), 1u);
  EXPECT_EQ(host.rawAudio.Count() + host.rawVideo.Count(), 0u);
}

// Switches between two pairs of callback and context while data arrives. A callback that sees the
// other pair's context counts a mix-up, which would mean that the two were read at different
// moments.
TEST_F(Playback, ACallbackIsAlwaysCalledWithItsOwnContext) {
  // Static, because lambdas converted to plain function pointers cannot capture. The array's own
  // address, that of its first element, is the context of the first pair.
  static std::atomic<int> calls[2];
  static std::atomic<int> mixUps;
  const MediaDataCallback callbacks[] = {
      [](void* context, double, const uint8_t*, uint32_t) {
        ++(context == calls ? calls[0] : mixUps);
      },
      [](void* context, double, const uint8_t*, uint32_t) {
        ++(context != calls ? calls[1] : mixUps);
      },
  };
  ASSERT_TRUE(Run());
  EXPECT_TRUE(WaitUntil([&] {
    for (int i = 0; i < 20000; ++i) {
      host.param.callbackContext = &calls[i % 2];
      host.param.audioCallback = host.param.videoCallback = callbacks[i % 2];
      // Command 9 fails, yet the callbacks and the context in the record still take effect, which
      // makes it a quick way to swap them.
      host.grabber->Control(&host.param, 9);
    }
    // Both pairs must have been called several times, or the absence of mix-ups would prove
    // nothing.
    return calls[0] >= 5 && calls[1] >= 5;
  }));
  EXPECT_EQ(mixUps, 0);
}

// Holds on to the graph from outside, closes the grabber and runs the graph again. The grabber's
// part in it must by then be cut off from the host.
TEST_F(Playback, NothingIsCalledAfterCloseEvenIfSomeoneElseRunsTheGraph) {
  ASSERT_TRUE(Run());
  // Fetched before closing, because a closed grabber's graph is no longer listed.
  auto graphs = RunningGraphs();
  ASSERT_EQ(graphs.size(), 1u);
  EXPECT_EQ(host.Close(), S_OK);
  host.ClearRecorders();
  EXPECT_TRUE(RunningGraphs().empty());

  {
    // The inner scope drops this interface at its end; it would otherwise keep the graph alive for
    // the final check.
    const auto control = graphs[0].As<IMediaControl>();
    // Starts as running, so a failed query cannot be taken for a stopped graph.
    OAFilterState state = State_Running;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
    control->Run();
    Linger(500);
    const StepLimit limit("stopping the closed grabber's graph from outside");
    control->Stop();
  }
  for (const StreamRecorder* each : {&host.audio, &host.video, &host.rawAudio, &host.rawVideo}) {
    EXPECT_EQ(each->Count(), 0u);
  }

  // The graph has a filter of the module in it.
  host.Release();
  // The graph held here keeps the filter and thus the module in use. Dropping that last reference
  // must free everything.
  EXPECT_TRUE(host.module->HasLiveObjects());
  graphs.clear();
  EXPECT_FALSE(host.module->HasLiveObjects());
}

}  // namespace
