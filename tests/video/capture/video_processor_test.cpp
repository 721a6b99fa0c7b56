#include "video/capture/video_processor.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"
#include "tests/support/test_window.h"
#include "tests/support/waiting.h"
#include "tests/support/windows_media_stand_ins.h"
#include "tests/video/capture/encode_testing.h"
#include "video/capture/video_capture.h"

namespace YVideo {
namespace {

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Red has a luma of about 81; white text in the red corner stands out.
constexpr int kTextLuma = 160;
constexpr int kTextX = 18;
constexpr int kTextY = 12;
// How long a frame's packet is waited for before the next frame is pushed.
constexpr DWORD kPacketWaitMs = 500;

int TimesLogged(const std::wstring& piece) { return VideoLibrary::Log().TimesLogged(piece); }

struct ProcessorDeleter {
  void operator()(CVideoProcessor* processor) const { VideoProcessor_Destroy(&processor); }
};

class VideoProcessorTest : public testing::Test {
 protected:
  int Configure(const BITMAPINFOHEADER& input, int denoise = 0, int deinterlace = 0, int flip = 0,
                const EncoderParams& settings = TestH264Params()) {
    input_ = input;
    return VideoProcessor_SetParam(processor_.get(), &input, 15, denoise, deinterlace, flip,
                                   &settings);
  }

  // Pushes a frame, 100 ms of the fake clock after the last, and waits for its packet, until
  // `done`. A frame may give none: each frame-rate control refuses the first that it sees, and a
  // frame that comes while the last is still at work is dropped. The next frame follows it then.
  bool PushUntil(const std::function<bool()>& done) {
    int frame = 0;
    return WaitUntil([&] {
      const size_t before = packets_.Count();
      Push(frame++);
      WaitUntil([&] { return packets_.Count() > before; }, kPacketWaitMs);
      return done();
    });
  }
  bool PushUntil(size_t packets) {
    return PushUntil([&] { return packets_.Count() >= packets; });
  }
  // Where no packet is to come: each frame is waited for until the processor and the encoder
  // thread are done with it, so that what is checked next has seen them all.
  bool PushEachTaken(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      Push(frame);
      if (!WaitUntil([&] { return !processor_->HoldsFrame(); })) return false;
    }
    return true;
  }

  // A frame of the moving picture, padded to the header's image size as cameras pad them, or just
  // the picture when `picturesOnly_` is set. It ends at a no-access page.
  void Push(int frame) {
    std::vector<uint8_t> picture = MovingPictureIn(input_, frame);
    if (picturesOnly_) picture.resize(FrameBytes(input_));
    const GuardedBuffer data(picture);
    VideoProcessor_PushFrame(processor_.get(), 0, data.data(), data.size());
    time_.Advance(100);
  }

  VideoLibrary library_;
  FakeClock time_;
  PacketCollector packets_;
  BITMAPINFOHEADER input_ = {};
  bool picturesOnly_ = false;
  std::unique_ptr<CVideoProcessor, ProcessorDeleter> processor_{
      VideoProcessor_Create(&packets_, PacketCollector::OnPacket)};
};

struct InputCase {
  const char* name;
  BITMAPINFOHEADER input;
  int flip;
  bool upsideDown;            // What comes out.
  bool picturesOnly = false;  // The frames hold the picture alone, whatever the header says.
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class EveryInput : public VideoProcessorTest, public testing::WithParamInterface<InputCase> {};

TEST_P(EveryInput, IsEncodedAsThePicture) {
  const InputCase& c = GetParam();
  picturesOnly_ = c.picturesOnly;
  ASSERT_EQ(Configure(c.input, 0, 0, c.flip), 1);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushUntil(4));

  const std::vector<VideoPacket> packets = packets_.Packets();
  const int width = PacketWidth(packets.front());
  const int height = PacketHeight(packets.front());
  EXPECT_EQ(width, c.input.biWidth / 16 * 16);
  EXPECT_EQ(height, std::abs(c.input.biHeight) / 16 * 16);
  std::vector<uint8_t> picture = DecodeLastPicture(packets);
  ASSERT_FALSE(picture.empty());
  if (c.upsideDown) picture = FlippedI420(picture, width, height);
  EXPECT_EQ(WrongCornersI420(picture, width, height), "");
}

BITMAPINFOHEADER TopDown(BITMAPINFOHEADER format) {
  format.biHeight = -format.biHeight;
  return format;
}

// A header whose image size is the caller's own, and wrong.
BITMAPINFOHEADER WithImageSize(BITMAPINFOHEADER format, DWORD size) {
  format.biSizeImage = size;
  return format;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EveryInput,
    testing::Values(
        InputCase{"I420", I420Format(kWidth, kHeight), 0, false},
        InputCase{"YV12", MakeBitmapFormat(FourCc("YV12"), 12, kWidth, kHeight), 0, false},
        InputCase{"YUY2", MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight), 0, false},
        InputCase{"UYVY", MakeBitmapFormat(FourCc("UYVY"), 16, kWidth, kHeight), 0, false},
        InputCase{"RGB24", MakeBitmapFormat(BI_RGB, 24, kWidth, kHeight), 0, false},
        InputCase{"RGB32", MakeBitmapFormat(BI_RGB, 32, kWidth, kHeight), 0, false},
        // Rows of 174 x 3 bytes are padded to 524: the padding must not shear the picture.
        InputCase{"RGB24Padded", MakeBitmapFormat(BI_RGB, 24, 174, kHeight), 0, false},
        InputCase{"YUY2Flipped", MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight), 1, true},
        // A top-down header turns the picture, and a flip on top of it turns it back.
        InputCase{"I420TopDown", TopDown(I420Format(kWidth, kHeight)), 0, true},
        InputCase{"I420TopDownFlipped", TopDown(I420Format(kWidth, kHeight)), 1, false},
        // The picture decides how long a planar frame is, whatever its header says.
        InputCase{"I420WithoutImageSizeFlipped", WithImageSize(I420Format(kWidth, kHeight), 0), 1,
                  true},
        // Cameras and decoders pad planar frames, and the header's image size says so.
        InputCase{"I420Padded",
                  WithImageSize(I420Format(kWidth, kHeight), kWidth* kHeight * 3 / 2 + 4096), 0,
                  false},
        InputCase{"YV12PaddedFlipped",
                  WithImageSize(MakeBitmapFormat(FourCc("YV12"), 12, kWidth, kHeight),
                                kWidth* kHeight * 3 / 2 + 100),
                  1, true},
        InputCase{"YV12WithShortImageSize",
                  WithImageSize(MakeBitmapFormat(FourCc("YV12"), 12, kWidth, kHeight), 100), 0,
                  false},
        // Others state the padded size but send the picture alone.
        InputCase{"I420PicturesUnderAPaddedHeader",
                  WithImageSize(I420Format(kWidth, kHeight), kWidth* kHeight * 3 / 2 + 4096), 0,
                  false, true},
        InputCase{"YV12PicturesUnderAPaddedHeaderFlipped",
                  WithImageSize(MakeBitmapFormat(FourCc("YV12"), 12, kWidth, kHeight),
                                kWidth* kHeight * 3 / 2 + 100),
                  1, true, true},
        InputCase{"NV12PicturesUnderAPaddedHeader",
                  WithImageSize(MakeBitmapFormat(FourCc("NV12"), 12, kWidth, kHeight),
                                kWidth* kHeight * 3 / 2 + 4096),
                  0, false, true},
        InputCase{"YUY2Padded",
                  WithImageSize(MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight),
                                kWidth* kHeight * 2 + 4096),
                  0, false},
        InputCase{"YUY2PicturesUnderAPaddedHeader",
                  WithImageSize(MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight),
                                kWidth* kHeight * 2 + 4096),
                  0, false, true},
        InputCase{"RGB24PaddedRowsUnderAPaddedHeader",
                  WithImageSize(MakeBitmapFormat(BI_RGB, 24, 174, kHeight), 524 * kHeight + 4096),
                  0, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(VideoProcessorTest, PreviewAndPacketsShowTheOverlayText) {
  const std::unique_ptr<CLocalVideoRenderManager, decltype(&LocalVideoRenderManager_Destroy)>
      manager(LocalVideoRenderManager_Create(), LocalVideoRenderManager_Destroy);
  TestWindow window(kWidth, kHeight);
  LocalVideoRenderManager_CreateRender(manager.get(), window.Handle(), nullptr);
  VideoProcessor_SetLocalRenderManager(processor_.get(), manager.get());
  // Inside the red corner, clear of the point where the corner's colour is read.
  VideoProcessor_SetTextEx(processor_.get(), L"KZ", kWhite, 1, 8, kTextX, kTextY);
  ASSERT_EQ(Configure(MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight)), 1);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushUntil(4));

  const std::vector<uint8_t> picture = DecodeLastPicture(packets_.Packets());
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(BrightestLuma(picture, kWidth, kTextX, kTextY, 16), kTextLuma);
  EXPECT_EQ(WrongCornersI420(picture, kWidth, kHeight), "");

  std::string wrong;
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenPicture screen = window.Read();
    wrong = WrongCorners(kWidth, kHeight, [&](int x, int y) {
      const COLORREF colour = screen.At(x, y);
      return TestColor{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    });
    return wrong.empty();
  })) << wrong;
}

TEST_F(VideoProcessorTest, NothingIsEncodedUntilEnabled) {
  ASSERT_EQ(Configure(I420Format(kWidth, kHeight)), 1);
  ASSERT_TRUE(PushEachTaken(20));
  EXPECT_EQ(packets_.Count(), 0u);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushUntil(1));
  // The first packet is a key frame: nothing came before it.
  EXPECT_EQ(packets_.KeyFlags().front(), 1u);
}

TEST_F(VideoProcessorTest, FollowsTheFarWindowWithSizeAndBitrate) {
  const BITMAPINFOHEADER input = I420Format(640, 480);
  EncoderParams settings = TestH264Params();
  settings.Bitrate = 512000;
  ASSERT_EQ(Configure(input, 1, 0, 0, settings), 1);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushUntil(2));
  EXPECT_EQ(PacketWidth(packets_.Packets().back()), 640);
  // No frame is on its way when the window changes, so every packet after it has the new size.
  ASSERT_TRUE(WaitUntil([&] { return !processor_->HoldsFrame(); }));
  packets_.Clear();

  EXPECT_EQ(VideoProcessor_AdjustVideoParamByWndSize(processor_.get(), 320, 240), 1);
  EXPECT_EQ(VideoProcessor_AdjustVideoParamByWndSize(processor_.get(), 320, 240), 1);
  EXPECT_EQ(TimesLogged(L"AdjustVideoParamByWndSize>,Window Width = 320,Height = 240"), 1);
  EXPECT_TRUE(VideoLibrary::Log().Contains(
      L"Video Resize,Input Width = 640,Height = 480,Resize Width = 320,Height = 240"));
  // The encoder opens with the scaled rate.
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"Bitrate = 213507")) << VideoLibrary::Log().Text();

  ASSERT_TRUE(
      PushUntil([&] { return FromKeyFrameOfSize(packets_.Packets(), 320, 240).size() >= 3; }));
  const std::vector<VideoPacket> all = packets_.Packets();
  const std::vector<VideoPacket> packets = FromKeyFrameOfSize(all, 320, 240);
  EXPECT_EQ(all.size(), packets.size());
  for (const VideoPacket& packet : packets) {
    EXPECT_EQ(PacketWidth(packet), 320);
    EXPECT_EQ(PacketHeight(packet), 240);
  }
  const std::vector<uint8_t> picture = DecodeLastPicture(packets);
  EXPECT_EQ(WrongCornersI420(picture, 320, 240), "");
}

TEST_F(VideoProcessorTest, ScalesToTheWindow) {
  BITMAPINFOHEADER withoutBitCount = I420Format(kWidth, kHeight);
  withoutBitCount.biBitCount = 0;
  struct {
    const char* name;
    BITMAPINFOHEADER input;
    SIZE window;
    SIZE encoded;
  } const cases[] = {
      // Eighths of 150 rows are 18 rows: a window of 149 rows needs 162, 160 after rounding.
      {"up, when the window needs more than the picture",
       MakeBitmapFormat(FourCc("NV12"), 12, 200, 150),
       {199, 149},
       {208, 160}},
      // The picture decides the sizes, whatever the header's bit count says.
      {"a planar header without a bit count", withoutBitCount, {88, 72}, {80, 64}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // A new processor, once the last one's packets are all in.
    processor_.reset(VideoProcessor_Create(&packets_, PacketCollector::OnPacket));
    packets_.Clear();
    ASSERT_EQ(Configure(test.input), 1);
    VideoProcessor_AdjustVideoParamByWndSize(processor_.get(), test.window.cx, test.window.cy);
    VideoProcessor_EnableEncode(processor_.get(), 1);
    ASSERT_TRUE(PushUntil(3));
    const std::vector<VideoPacket> packets = packets_.Packets();
    EXPECT_EQ(PacketWidth(packets.front()), test.encoded.cx);
    EXPECT_EQ(PacketHeight(packets.front()), test.encoded.cy);
    EXPECT_EQ(WrongCornersI420(DecodeLastPicture(packets), test.encoded.cx, test.encoded.cy), "");
  }
}

TEST_F(VideoProcessorTest, AnEncoderThatCannotOpenFailsAndIsTriedAgain) {
  // No DivX library is loaded here.
  const EncoderParams divx = TestEncoderParams(kVideoCodecDivX);
  EXPECT_EQ(Configure(I420Format(kWidth, kHeight), 0, 0, 0, divx), 0);
  EXPECT_EQ(Configure(I420Format(kWidth, kHeight), 0, 0, 0, divx), 0);
  EXPECT_EQ(TimesLogged(L"Open Video Encoder 1 failed"), 2);
  EXPECT_EQ(Configure(I420Format(kWidth, kHeight)), 1);
}

TEST_F(VideoProcessorTest, AnEncoderThatCannotReopenForTheWindowTakesItsFramesSilently) {
  WindowsMediaStandIns codecs;
  // The encoder goes before the stand-ins, whatever the test's end.
  const struct EncoderFirst {
    ~EncoderFirst() { processor.reset(); }
    decltype(processor_)& processor;
  } encoderFirst{processor_};
  const BITMAPINFOHEADER input = I420Format(640, 480);
  const EncoderParams wmv = TestEncoderParams(kVideoCodecWmv9);
  ASSERT_EQ(Configure(input, 0, 0, 0, wmv), 1);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushUntil(1));

  codecs.videoEncoder.results["Create"] = E_FAIL;
  EXPECT_EQ(VideoProcessor_AdjustVideoParamByWndSize(processor_.get(), 320, 240), 1);
  EXPECT_EQ(TimesLogged(L"Open Video Encoder 2 failed,width = 320,height = 240."), 1);
  // The frames, now of the window's size, reach an encode processor without an encoder.
  ASSERT_TRUE(PushEachTaken(20));
  EXPECT_EQ(TimesLogged(L"Invalid frame size"), 0);

  // The next settings try the encoder again. Packets of the old one may still be on their way;
  // one of the window's size must follow them.
  codecs.videoEncoder.results.clear();
  ASSERT_EQ(Configure(input, 0, 0, 0, wmv), 1);
  EXPECT_TRUE(PushUntil([&] {
    const std::vector<VideoPacket> packets = packets_.Packets();
    return !packets.empty() && PacketWidth(packets.back()) == 320 &&
           PacketHeight(packets.back()) == 240;
  }));
  EXPECT_EQ(TimesLogged(L"Invalid frame size"), 0);
}

TEST_F(VideoProcessorTest, RefusesBadSettingsAndFramesOfTheWrongSize) {
  const EncoderParams settings = TestH264Params();
  BITMAPINFOHEADER input = I420Format(kWidth, kHeight);
  EXPECT_EQ(VideoProcessor_SetParam(processor_.get(), &input, 0, 0, 0, 0, &settings), 0);
  input.biWidth = 0;
  EXPECT_EQ(VideoProcessor_SetParam(processor_.get(), &input, 15, 0, 0, 0, &settings), 0);
  EXPECT_EQ(VideoProcessor_SetParam(processor_.get(), nullptr, 15, 0, 0, 0, &settings), 0);

  constexpr uint32_t kI420 = kWidth * kHeight * 3 / 2;
  constexpr uint32_t kYuy2 = kWidth * kHeight * 2;
  const BITMAPINFOHEADER yuy2 = MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight);
  const struct {
    BITMAPINFOHEADER input;
    uint32_t length;
    uint32_t correct;
  } frames[] = {
      // A planar frame is worked on in place: one as short as its header says would be overrun.
      {WithImageSize(I420Format(kWidth, kHeight), 0), 100, kI420},
      {WithImageSize(I420Format(kWidth, kHeight), 100), 100, kI420},
      // A padded header takes the picture, not less, and no more than the padding.
      {WithImageSize(I420Format(kWidth, kHeight), kI420 + 4096), kI420 - 1, kI420},
      {WithImageSize(I420Format(kWidth, kHeight), kI420 + 4096), kI420 + 4097, kI420 + 4096},
      {WithImageSize(yuy2, kYuy2 + 4096), kYuy2 - 1, kYuy2},
      // The converter would be given less than the picture.
      {WithImageSize(yuy2, 100), 100, kYuy2},
  };
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.length);
    VideoLibrary::Log().Clear();
    ASSERT_EQ(Configure(frame.input), 1);
    const GuardedBuffer data(frame.length);
    VideoProcessor_PushFrame(processor_.get(), 0, data.data(), data.size());
    EXPECT_EQ(TimesLogged(L"Invalid video sample size " + std::to_wstring(frame.length) +
                          L",correct size = " + std::to_wstring(frame.correct) + L"."),
              1);
  }
}

// Each plane turned by 180 degrees, as the turn on the way into planar 4:2:0 leaves it.
std::vector<uint8_t> TurnedI420(std::vector<uint8_t> picture, int width, int height) {
  const auto luma = picture.begin() + ptrdiff_t{width} * height;
  const auto chroma = luma + ptrdiff_t{width / 2} * (height / 2);
  std::reverse(picture.begin(), luma);
  std::reverse(luma, chroma);
  std::reverse(chroma, chroma + (chroma - luma));
  return picture;
}

TEST_F(VideoProcessorTest, AFrameWithoutAConversionRouteIsNotSent) {
  // A flipped NV12 frame is turned through a row of its width, and without that row there is no
  // route. It is the first block of so many bytes that the settings ask for.
  constexpr int kNv12Width = 640;
  constexpr int kNv12Height = 480;
  const BITMAPINFOHEADER nv12 = MakeBitmapFormat(FourCc("NV12"), 12, kNv12Width, kNv12Height);
  {
    const AllocationWatch noRow(kNv12Width);
    ASSERT_EQ(Configure(nv12, 0, 0, 1), 1);
  }
  ASSERT_EQ(TimesLogged(L"Failed to set converter format,input compression = " +
                        std::to_wstring(FourCc("NV12")) + L"."),
            1);
  VideoProcessor_EnableEncode(processor_.get(), 1);
  ASSERT_TRUE(PushEachTaken(8));
  EXPECT_EQ(packets_.Count(), 0u);
  EXPECT_EQ(TimesLogged(L"Failed to convert video frame,input compression = " +
                        std::to_wstring(FourCc("NV12")) + L",size = " +
                        std::to_wstring(kNv12Width * kNv12Height * 3 / 2) + L"."),
            1)
      << VideoLibrary::Log().Text();

  // With the memory back, the same settings build the route, and the frames come out turned.
  ASSERT_EQ(Configure(nv12, 0, 0, 1), 1);
  ASSERT_TRUE(PushUntil(3));
  const std::vector<uint8_t> picture = DecodeLastPicture(packets_.Packets());
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(WrongCornersI420(TurnedI420(picture, kNv12Width, kNv12Height), kNv12Width, kNv12Height),
            "");
}

TEST(VideoProcessorFlat, NullHandlesDoNothingAndDestroyClearsTheHandle) {
  const VideoLibrary library;
  EXPECT_EQ(VideoProcessor_SetParam(nullptr, nullptr, 15, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(VideoProcessor_SetLocalRenderManager(nullptr, nullptr), 0);
  EXPECT_EQ(VideoProcessor_AdjustVideoParamByWndSize(nullptr, 1, 1), 0);
  VideoProcessor_PushFrame(nullptr, 0, nullptr, 0);
  VideoProcessor_SetText(nullptr, L"x");
  CVideoProcessor* processor = VideoProcessor_Create(nullptr, nullptr);
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(VideoProcessor_SetLocalRenderManager(processor, nullptr), 1);
  VideoProcessor_Destroy(&processor);
  EXPECT_EQ(processor, nullptr);
  VideoProcessor_Destroy(&processor);
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"Leave Video Process Thread"));
}

}  // namespace
}  // namespace YVideo
