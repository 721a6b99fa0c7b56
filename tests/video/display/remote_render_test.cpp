/*
 * Drives the render manager through its exported functions, from an encoded packet to the decoded
 * frame and the pixels of a real window. Input hands a packet over on the test's thread, and
 * decoding and drawing follow on a render thread, so tests wait for frames, log lines or pixels
 * before they check them. Results come back through the spy, which gets raw frames and
 * notification messages, through the window's contents and through the log. The fake clock is
 * shared by the packets' time stamps and the manager, which makes waiting and statistics
 * repeatable.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>

#include "platform/bitmap_format.h"
#include "tests/support/fake_clock.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/native_shell.h"
#include "tests/support/test_thread.h"
#include "tests/video/display/display_testing.h"
#include "tests/video/display/packet_storm.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

using testing::ElementsAre;

// The clock stands still and every packet bears its time, so each is due as it arrives.
class RemoteVideo : public testing::Test {
 protected:
  // The callback is set after creation because it needs the handle; no packet has been put in yet,
  // so the spy misses no frame.
  RemoteVideo() {
    YVideoRenderManager_SetRawDataCallback(manager_, handle_, &spy_, RendererSpy::OnFrame);
  }
  // The body runs before the members are destroyed, so the window, the spy and the clock still
  // exist while the manager shuts its renderer down.
  ~RemoteVideo() override { YVideoRenderManager_Destroy(manager_); }

  // A key frame, and then delta frames.
  static std::vector<VideoPacket> Stream(int codecId, int width, int height, int frames = 2) {
    return EncodeMovingPicture(TestEncoderParams(codecId), width, height, frames);
  }

  // From read-only memory that ends with the packet.
  void Input(const VideoPacket& bytes) {
    // The copy lives until this function returns, while decoding happens later, so the manager has
    // to take its own copy of the bytes.
    GuardedBuffer packet(bytes);
    packet.MakeReadOnly();
    ASSERT_EQ(YVideoRenderManager_InputPacket(manager_, handle_, packet.data(), packet.size()), 1);
  }

  VideoPacket Garbage(int codecId, bool keyFrame, int width, int height, size_t length = 40) {
    // The length includes the header of 7 bytes: 9 leaves a payload of two bytes of 0xFF, 8 leaves
    // one and 7 leaves none. The header is written over the start of the fill.
    VideoPacket packet(length, 0xFF);
    VideoPacketHeader{codecId, keyFrame, width, height, time_.Now()}.Write(packet.data());
    return packet;
  }

  // The values come in the order frames per second, bits per second, codec, width and height.
  auto Info() {
    VideoRenderInfo info = {};
    YVideoRenderManager_GetVideoInfo(manager_, handle_, &info);
    return Fields(info);
  }

  bool Snapshot(const wchar_t* path) {
    return YVideoRenderManager_Snapshot(manager_, handle_, path);
  }

  // The order of these members matters: the last initializer uses the manager, the window and the
  // spy, and the library has to be there before the manager is made.
  VideoLibrary library_;
  FakeClock time_;
  TestWindow window_;
  RendererSpy spy_;
  CYVideoRenderManager* const manager_ = YVideoRenderManager_Create();
  const int handle_ = YVideoRenderManager_CreateRender(manager_, window_.Handle(), &spy_.notify);
};

// Of these nine packets four give a frame. The first delta frame has no stream, the key frame of
// width 0 starts none, and the H.264 delta frame does not fit the running VP8 stream but leaves it
// intact. The key frame of codec 15 ends that stream although its own cannot start, so the VP8
// delta frame after it is dropped as well.
TEST_F(RemoteVideo, OnlyAKeyFrameThatCanBeDecodedStartsAStream) {
  const auto small = Stream(kVideoCodecVp8, 64, 48);
  const auto large = Stream(kVideoCodecH264, 160, 120);
  for (const VideoPacket& packet :
       {small[1], Garbage(kVideoCodecVp8, true, 0, 48), small[0], large[1], small[1],
        Garbage(15, true, 640, 480), small[1], large[0], large[1]}) {
    Input(packet);
  }
  ASSERT_TRUE(spy_.WaitForFrames(4));
  for (size_t i = 0; i < 4; ++i) {
    const auto [format, picture] = spy_.FrameAt(i);
    const SIZE size = i < 2 ? SIZE{64, 48} : SIZE{160, 120};
    BITMAPINFOHEADER expected = I420Format(size.cx, size.cy);
    // The callback's header counts the Y, U and V planes, unlike the one that I420Format makes.
    expected.biPlanes = 3;
    EXPECT_TRUE(SameHeader(format, expected)) << i;
    // Even indexes are key frames with picture 0, odd ones delta frames with picture 1. The codecs
    // lose detail, hence a likeness in decibels and not equality.
    EXPECT_GT(Psnr(picture, MovingPictureI420(size.cx, size.cy, i % 2)), 28) << i;
  }
  EXPECT_TRUE(ShowsTestPicture(window_));
  EXPECT_THAT(Info(), ElementsAre(0, 0, kVideoCodecH264, 160, 120));
  // Two messages for nine packets, as many as there are streams that start.
  const auto event = ElementsAre(RendererSpy::kMessage, 4097, handle_, 0);
  EXPECT_THAT(spy_.Events(), ElementsAre(event, event));
  EXPECT_EQ(TimesLogged(L"Start Decompress Failed,Encoder Type = 15,Width = 640,Height = 480."), 1);
}

// The failed delta frame has an earlier picture to repeat. The failed key frame has another size,
// so its stream has no picture yet and shows black. Both failures still reach the callback as
// frames.
TEST_F(RemoteVideo, AFailedDecodeShowsBlackAtFirstAndLaterTheLastPicture) {
  Input(Stream(kVideoCodecVp8, 160, 120)[0]);
  Input(Garbage(kVideoCodecVp8, false, 160, 120, 9));
  Input(Garbage(kVideoCodecVp8, true, 64, 48, 9));
  ASSERT_TRUE(spy_.WaitForFrames(3));
  EXPECT_EQ(spy_.FrameAt(1).bytes, spy_.FrameAt(0).bytes);
  // Black in I420 is luma 16 and chroma 128: 3072 bytes of the one and then 1536 of the other for
  // 64 by 48.
  std::vector<uint8_t> black(64 * 48, 16);
  black.resize(64 * 48 * 3 / 2, 128);
  EXPECT_EQ(spy_.FrameAt(2).bytes, black);
  EXPECT_EQ(
      TimesLogged(L"Decompress Frame Failed,Encoder Type = 6,Width = 64,Height = 48,DataLen = 2."),
      1);
}

// Makes the VP8 decoder that meets a payload of one byte fault from then on, and on closing too.
class FaultyVp8 {
 public:
  // The real table is saved before two of its entries are replaced. The replacements are plain
  // function pointers without a context, so what they need is kept in static members.
  FaultyVp8() {
    real_ = Table();
    broken_ = nullptr;
    Table().DecodeFrame = DecodeFrame;
    Table().CloseDecoder = CloseDecoder;
  }
  ~FaultyVp8() { Table() = real_; }

 private:
  static VideoCodecTable& Table() { return const_cast<VideoCodecTable&>(g_vp8Config.Vp8Table()); }

  static int WINAPI DecodeFrame(void* decoder, VideoCodecFrame* frame) {
    // The mark is set before the comparison, so the call that brings the single byte faults too.
    // Other decoders pass through to the real function.
    if (frame->inputLength == 1) broken_ = decoder;
    if (decoder == broken_) WriteToNoAccessPage();
    return real_.DecodeFrame(decoder, frame);
  }
  static void WINAPI CloseDecoder(void* decoder) {
    // The fault comes first, so the real close is not reached for the broken decoder.
    if (decoder == broken_) WriteToNoAccessPage();
    real_.CloseDecoder(decoder);
  }

  static inline VideoCodecTable real_;
  static inline void* broken_;
};

TEST_F(RemoteVideo, ADecoderThatFaultsIsLoggedAndTheNextKeyFrameShows) {
  const auto stream = Stream(kVideoCodecVp8, 160, 120);
  const FaultyVp8 faulty;
  // A length of 8 leaves the one payload byte that breaks the decoder. The key frame comes last
  // and has to be shown by a new one.
  for (const auto& packet : {Garbage(kVideoCodecVp8, true, 160, 120, 8), stream[1], stream[0]}) {
    Input(packet);
  }
  EXPECT_TRUE(ShowsTestPicture(window_));
  // The delta frame does not reach the decoder that faulted.
  EXPECT_EQ(TimesLogged(L"Decompress Frame Failed,Encoder Type = 6,Width = 160,Height = 120,"), 1);
  // Closes the decoders while the patched table is still in place; it is restored at the end of
  // this scope, before the fixture destroys the manager.
  YVideoRenderManager_DestroyAllRenders(manager_);
}

TEST_F(RemoteVideo, StatisticsCountEveryReadablePacketThatHasAPayload) {
  // The stated length is one byte more than the buffer holds, so reading the whole packet runs
  // into the guard. This packet, the null one and the one of a bare header must leave the
  // statistics alone.
  const GuardedBuffer cutShort(100);
  YVideoRenderManager_InputPacket(manager_, handle_, cutShort.data(), 101);
  YVideoRenderManager_InputPacket(manager_, handle_, nullptr, 100);
  Input(Garbage(kVideoCodecVp8, false, 64, 48, 7));
  for (int packet = 0; packet < 50; ++packet) {
    // Checked before each packet, so the message can come no earlier than with the fiftieth, at
    // 2000 ms.
    EXPECT_THAT(spy_.Events(), testing::IsEmpty());
    time_.Advance(40);
    Input(Garbage(kVideoCodecVp8, false, 64, 48, 1000));
  }
  // 50 packets in 2 seconds are 25 a second, and 25 * 1000 bytes * 8 are 200000 bits a second,
  // header included. Counting the packet of 7 bytes would give 200028. Codec and size stay 0
  // because no key frame came.
  EXPECT_THAT(Info(), ElementsAre(25, 200000, 0, 0, 0));
  EXPECT_EQ(spy_.Events().size(), 1u);
}

TEST_F(RemoteVideo, TheLastKeyFrameIsKeptWhole) {
  int length = 5;
  EXPECT_EQ(YVideoRenderManager_GetLastKeyFrame(manager_, handle_, nullptr, &length), 0);
  EXPECT_EQ(length, 0);

  YVideoRenderManager_EnableRender(manager_, handle_, FALSE);
  const auto stream = Stream(kVideoCodecXvid, 64, 48);
  // The Xvid key frame has to replace the VP8 one, and the delta frame after it must not replace
  // anything.
  for (const auto& packet : {Stream(kVideoCodecVp8, 64, 48)[0], stream[0], stream[1]})
    Input(packet);
  ASSERT_TRUE(spy_.WaitForFrames(3));

  const int size = static_cast<int>(stream[0].size());
  const GuardedBuffer out(size);
  // A buffer that is too small gets the needed length and no data. One that is large enough leaves
  // the caller's length as it was, so it does not tell how many bytes were written.
  length = size - 1;
  EXPECT_EQ(YVideoRenderManager_GetLastKeyFrame(manager_, handle_, out.data(), &length), 0);
  EXPECT_EQ(length, size);
  length = size + 1;
  EXPECT_EQ(YVideoRenderManager_GetLastKeyFrame(manager_, handle_, out.data(), &length), 1);
  EXPECT_EQ(length, size + 1);
  EXPECT_EQ(out.Bytes(), stream[0]);
}

TEST_F(RemoteVideo, ADisabledRendererKeepsDecodingAndCanBeRedrawnLater) {
  EXPECT_FALSE(Snapshot(L"none.bmp"));
  YVideoRenderManager_EnableRender(manager_, handle_, FALSE);
  Input(Stream(kVideoCodecVp9, 176, 144)[0]);
  ASSERT_TRUE(spy_.WaitForFrames(1));
  YVideoRenderManager_Redraw(manager_, handle_);
  // This line is logged when the display is examined for drawing, so its absence shows that the
  // redraw stopped before that.
  EXPECT_EQ(TimesLogged(L"Get Display Type"), 0) << "the window was opened";
  EXPECT_FALSE(Snapshot(L"none.bmp"));
  EXPECT_FALSE(std::filesystem::exists("none.bmp"));

  YVideoRenderManager_EnableRender(manager_, handle_, TRUE);
  // No packet has come since, so the picture must be the one decoded while rendering was off.
  YVideoRenderManager_Redraw(manager_, handle_);
  EXPECT_TRUE(ShowsTestPicture(window_));
  EXPECT_FALSE(Snapshot(nullptr));
  EXPECT_FALSE(Snapshot(L"no folder\\remote.bmp"));

  // The size of a stream that could not be started is not that of the picture.
  Input(Garbage(15, true, 2040, 2040));
  ASSERT_TRUE(WaitUntil([] { return TimesLogged(L"Start Decompress Failed") == 1; }));
  ASSERT_TRUE(Snapshot(L"remote.bmp"));
  // 54 bytes of headers and 176 * 144 * 3 bytes of pixels; rows of 528 bytes need no padding. The
  // refused size of 2040 by 2040 would give a far larger file.
  EXPECT_EQ(LoadFile("remote.bmp").size(), 76086u);
  ASSERT_EQ(RunFfmpeg("-i remote.bmp -pix_fmt yuv420p -f rawvideo remote.yuv"), "");
  EXPECT_EQ(WrongCornersI420(LoadFile("remote.yuv"), 176, 144), "");
}

TEST_F(RemoteVideo, TextsReachTheScreenButNotTheCallback) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  // More than 100 nearly magenta pixels count as text. The test picture itself must fail this,
  // which is checked before the texts are set.
  const auto hasText = [&] {
    return std::ranges::count_if(window_.Read().pixels, [](RGBQUAD pixel) {
             return ColoursMatch(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue), kMagenta, 50);
           }) > 100;
  };
  const auto stream = Stream(kVideoCodecH264, 320, 240);
  Input(stream[0]);
  ASSERT_TRUE(ShowsTestPicture(window_));
  EXPECT_FALSE(hasText());

  YVideoRenderManager_SetText(manager_, handle_, L"Remote speaker");
  // Starts 20 pixels left of the picture, so drawing it also has to cope with clipping.
  YVideoRenderManager_SetTextById(manager_, handle_, 1, L"On air", kMagenta, 1, 4, -20, 90);
  // The texts are seen with the next frame drawn, while the callback's copy of that frame still
  // matches the plain picture.
  Input(stream[1]);
  EXPECT_TRUE(WaitUntil(hasText));
  EXPECT_GT(Psnr(spy_.FrameAt(1).bytes, MovingPictureI420(320, 240, 1)), 28);
  EXPECT_EQ(SaveScreenshot("overlay_text.png"), "");
}

TEST_F(RemoteVideo, ARendererWithoutAWindowKeepsItsHandleAndDropsItsPackets) {
  const int windowless = YVideoRenderManager_CreateRender(manager_, nullptr, &spy_.notify);
  EXPECT_EQ(windowless, 2);
  // Two seconds are enough for a counted packet to bring the statistics message, so its absence
  // shows that the packet was dropped although the call returned 1.
  time_.Advance(2000);
  const VideoPacket packet = Stream(kVideoCodecVp8, 64, 48)[0];
  EXPECT_EQ(YVideoRenderManager_InputPacket(manager_, windowless, packet.data(), packet.size()), 1);
  EXPECT_THAT(spy_.Events(), testing::IsEmpty());

  EXPECT_EQ(YVideoRenderManager_DestroyRender(manager_, windowless), 1);
  // Destroying a handle that is gone still returns 1, whereas a packet for it returns 0.
  EXPECT_EQ(YVideoRenderManager_DestroyRender(manager_, windowless), 1);
  EXPECT_EQ(YVideoRenderManager_InputPacket(manager_, windowless, packet.data(), packet.size()), 0);
  EXPECT_EQ(YVideoRenderManager_GetRenderCount(manager_), 1);
}

TEST_F(RemoteVideo, RenderersComeAndGoWhilePacketsArrive) {
  const auto stream = Stream(kVideoCodecVp8, 64, 48, 4);
  std::atomic<int> newest = handle_;
  std::atomic<bool> done = false;
  const TestThread network([&] {
    for (size_t i = 0; !done; ++i, Sleep(1)) {
      const VideoPacket& packet = stream[i % stream.size()];
      // The handle before the newest is often destroyed already or just being destroyed, so
      // packets meet renderers at every stage of their life.
      for (const int handle : {newest - 1, newest.load()}) {
        YVideoRenderManager_InputPacket(manager_, handle, packet.data(), packet.size());
      }
    }
  });

  // This thread owns the window, and takes no messages while it waits for a render thread.
  for (int round = 0; round < 12; ++round) {
    // Must outlive the renderer that calls it, which is why the renderer is destroyed within the
    // same round.
    RendererSpy spy;
    const int handle = YVideoRenderManager_CreateRender(manager_, window_.Handle(), nullptr);
    YVideoRenderManager_SetRawDataCallback(manager_, handle, &spy, RendererSpy::OnFrame);
    newest = handle;
    // The first frame's callback comes just before the back-end is opened.
    EXPECT_TRUE(spy.WaitForFrames(round % 3));
    if (round % 2) {
      // Takes the fixture's own renderer along too, from the second round on there is none.
      YVideoRenderManager_DestroyAllRenders(manager_);
    } else {
      YVideoRenderManager_DestroyRender(manager_, handle);
    }
  }
  // Has to come before the thread object is destroyed, which happens ahead of the variables its
  // loop uses because it was declared after them.
  done = true;
}

TEST(RemoteVideoUnderAttack, DamagedPacketsCauseNoFaultAndTheNextKeyFrameRecovers) {
  const VideoLibrary library;
  const TestWindow window(64, 48);
  for (const int codecId : kStormCodecs) {
    const StormResult result = RunPacketStorm(window.Handle(), codecId, 400);
    EXPECT_EQ(result.faults, 0) << codecId;
    EXPECT_EQ(result.failedRecoveries, 0) << codecId;
    // Without this, a run in which nothing reached the decoder or the window would pass as free of
    // faults.
    EXPECT_GT(result.framesShown, 100) << codecId;
  }
}

}  // namespace
}  // namespace YVideo
