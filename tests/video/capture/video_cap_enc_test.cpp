// Capture and encode, from the virtual cameras to decoded packets and the local preview.

#include "video/capture/video_cap_enc.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_picture.h"
#include "tests/support/test_window.h"
#include "tests/support/virtual_camera.h"
#include "tests/support/waiting.h"
#include "tests/video/capture/encode_testing.h"
#include "video/capture/capture_rate_meter.h"
#include "video/capture/ds_capture.h"
#include "video/capture/video_capture.h"
#include "video/display/video_display.h"

namespace YVideo {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTextX = 30;
constexpr int kTextY = 22;
constexpr int kTextLuma = 160;
// How long a frame's packet is waited for before the next frame is let through.
constexpr DWORD kPacketWaitMs = 500;

int TimesLogged(const std::wstring& piece) { return VideoLibrary::Log().TimesLogged(piece); }

CapEncParams Settings(int width, int height, int frameRate = 15) {
  CapEncParams settings = {};
  settings.capture = {.DeviceIndex = 0,
                      .Width = width,
                      .Height = height,
                      .FrameRate = frameRate,
                      .InputIndex = 0,
                      .VideoStandard = 0,
                      .Denoise = 0,
                      .VerticalFlip = 0};
  settings.encoder = TestH264Params();
  settings.encoder.FrameRate = frameRate;
  return settings;
}

std::string WrongCornersOnScreen(const TestWindow& window, int width, int height, bool upsideDown) {
  const ScreenPicture screen = window.Read();
  return WrongCorners(width, height, [&](int x, int y) {
    const COLORREF colour = screen.At(x, upsideDown ? height - 1 - y : y);
    return TestColor{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  });
}

struct CaptureDeleter {
  void operator()(CVideoCapEncDS* capture) const { VideoCapEncDS_Destroy(&capture); }
};
using OwnedCapture = std::unique_ptr<CVideoCapEncDS, CaptureDeleter>;

class CaptureTest : public testing::Test {
 protected:
  ~CaptureTest() override {
    capture_.reset();
    LocalVideoRenderManager_Destroy(preview_);
  }

  void Open(std::vector<CameraSettings> cameras, CapEncParams settings) {
    capture_.reset();
    cameras_.reset();
    cameras_ = std::make_unique<VirtualCameras>(std::move(cameras));
    settings_ = settings;
    capture_.reset(VideoCapEncDS_Create(&settings_, &packets_, PacketCollector::OnPacket));
  }

  void ShowPreview() {
    LocalVideoRenderManager_CreateRender(preview_, window_.Handle(), nullptr);
    VideoCapEncDS_SetLocalRenderManager(capture_.get(), preview_);
  }

  // Waits for `count` packets of that size from its first key frame on. The packets are cleared
  // before a change, not after it, where the new key frame could go with them.
  bool WaitForPackets(size_t count, int width, int height) {
    return WaitUntil(
        [&] { return FromKeyFrameOfSize(packets_.Packets(), width, height).size() >= count; });
  }

  // The last picture of those packets checked for the test picture, and that they are of that size.
  // The text is where the tests put it, in the red corner. Before them may come only the packets
  // that were on their way when the size changed, at most `onTheirWay`.
  void ExpectPicture(int width, int height, bool withText, bool upsideDown = false,
                     size_t onTheirWay = 0) {
    const std::vector<VideoPacket> all = packets_.Packets();
    const std::vector<VideoPacket> packets = FromKeyFrameOfSize(all, width, height);
    ASSERT_FALSE(packets.empty());
    EXPECT_LE(all.size() - packets.size(), onTheirWay);
    for (const VideoPacket& packet : packets) {
      EXPECT_EQ(PacketWidth(packet), width);
      EXPECT_EQ(PacketHeight(packet), height);
    }
    std::vector<uint8_t> picture = DecodeLastPicture(packets);
    ASSERT_FALSE(picture.empty());
    // The text goes on the picture as it is encoded, flipped or not.
    if (withText) {
      EXPECT_GT(BrightestLuma(picture, width, kTextX, kTextY, 16), kTextLuma);
    }
    if (upsideDown) picture = FlippedI420(picture, width, height);
    EXPECT_EQ(WrongCornersI420(picture, width, height), "");
  }

  // Lets the stepped camera deliver a frame, 100 ms of the fake clock after the last, and waits for
  // its packet, until `count` have come out. A frame may give none: each frame-rate control refuses
  // the first that it sees. The next frame follows it then.
  bool StepUntil(FakeClock& time, size_t count) {
    return StepUntil(time, 0, [&] { return packets_.Count() >= count; });
  }
  bool StepUntil(FakeClock& time, int camera, const std::function<bool()>& done) {
    return WaitUntil([&] {
      const size_t before = packets_.Count();
      time.Advance(100);
      cameras_->State(camera).Step();
      WaitUntil([&] { return packets_.Count() > before; }, kPacketWaitMs);
      return done();
    });
  }
  // Until `count` packets of that size have come from its first key frame on.
  bool StepUntil(FakeClock& time, int camera, size_t count, int width, int height) {
    return StepUntil(time, camera, [&] {
      return FromKeyFrameOfSize(packets_.Packets(), width, height).size() >= count;
    });
  }

  // Clears the packets before a change, and gives how many may still come of the last size: the
  // frames that the camera delivered and that have not come out as packets. A stepped camera
  // delivers none meanwhile.
  size_t ClearBeforeChange(int camera) {
    packetsBefore_ += packets_.Count();
    packets_.Clear();
    return static_cast<size_t>(cameras_->State(camera).framesDelivered) - packetsBefore_;
  }
  size_t packetsBefore_ = 0;

  const ComApartment apartment_;
  VideoLibrary library_;
  PacketCollector packets_;
  TestWindow window_{320, 240};
  std::unique_ptr<VirtualCameras> cameras_;
  CapEncParams settings_ = {};
  CLocalVideoRenderManager* const preview_ = LocalVideoRenderManager_Create();
  OwnedCapture capture_;
};

struct Road {
  const char* name;
  CameraSettings camera;
  CapEncParams settings;
  SIZE encoded;
  bool upsideDown = false;
  const wchar_t* logged = L"";  // What the processor says of its settings.
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class EveryRoad : public CaptureTest, public testing::WithParamInterface<Road> {};

TEST_P(EveryRoad, PacketsAndPreviewShowTheCamerasPictureWithItsText) {
  const Road& road = GetParam();
  Open({road.camera}, road.settings);
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  ShowPreview();
  VideoCapEncDS_SetTextEx(capture_.get(), L"KZ", kWhite, 1, 8, kTextX, kTextY);
  VideoCapEncDS_EnableEncode(capture_.get(), 1);
  ASSERT_TRUE(WaitForPackets(4, road.encoded.cx, road.encoded.cy));
  ExpectPicture(road.encoded.cx, road.encoded.cy, true, road.upsideDown);
  EXPECT_TRUE(VideoLibrary::Log().Contains(road.logged)) << road.logged;

  std::string wrong;
  EXPECT_TRUE(WaitUntil([&] {
    wrong = WrongCornersOnScreen(window_, 320, 240, road.upsideDown);
    return wrong.empty();
  })) << wrong;
}

CapEncParams WithFlags(CapEncParams settings, int denoise, int flip) {
  settings.capture.Denoise = denoise;
  settings.capture.VerticalFlip = flip;
  return settings;
}

// A DV camcorder whose stream configuration the driver cannot read, so that the DV decoder
// delivers the picture at half its size.
CameraSettings DvCamera() {
  CameraSettings camera = UsbCamera({{CameraFourCc("dvsd"), 720, 480, 24}});
  camera.capabilitySize = 64;
  return camera;
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryRoad,
                         testing::Values(Road{"YUY2",
                                              UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"I420",
                                              UsbCamera({{CameraFourCc("I420"), 320, 240, 12}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         // Padded as cameras and decoders pad planar frames.
                                         Road{"I420Padded",
                                              UsbCamera({{.compression = CameraFourCc("I420"),
                                                          .width = 320,
                                                          .height = 240,
                                                          .bitCount = 12,
                                                          .imageSize = 320 * 240 * 3 / 2 + 4096}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         // Others state a padded size and send the picture.
                                         Road{"I420PicturesUnderAPaddedHeader",
                                              UsbCamera({{.compression = CameraFourCc("I420"),
                                                          .width = 320,
                                                          .height = 240,
                                                          .bitCount = 12,
                                                          .imageSize = 320 * 240 * 3 / 2 + 4096,
                                                          .padsFrames = false}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"YUY2Padded",
                                              UsbCamera({{.compression = CameraFourCc("YUY2"),
                                                          .width = 320,
                                                          .height = 240,
                                                          .bitCount = 16,
                                                          .imageSize = 320 * 240 * 2 + 4096}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"YUY2PicturesUnderAPaddedHeader",
                                              UsbCamera({{.compression = CameraFourCc("YUY2"),
                                                          .width = 320,
                                                          .height = 240,
                                                          .bitCount = 16,
                                                          .imageSize = 320 * 240 * 2 + 4096,
                                                          .padsFrames = false}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"RGB24",
                                              UsbCamera({{BI_RGB, 320, 240, 24}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"MJPEG",
                                              UsbCamera({{CameraFourCc("MJPG"), 320, 240, 16}}),
                                              Settings(320, 240),
                                              {320, 240}},
                                         Road{"DV", DvCamera(), Settings(352, 240), {352, 240}},
                                         Road{"Denoised",
                                              UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}}),
                                              WithFlags(Settings(320, 240), 1, 0),
                                              {320, 240},
                                              false,
                                              L"denoise = 1,deinterface = 0"},
                                         Road{"Flipped",
                                              UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}}),
                                              WithFlags(Settings(320, 240), 0, 1),
                                              {320, 240},
                                              true,
                                              L"denoise = 0,deinterface = 0,vflip = 1"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Ends its graph in the module's own renderer filter.
class RendererDriver : public CDSCapture {
 protected:
  int BuildGraph(const CaptureParams* params) override { return BuildCaptureGraph2(params); }
};

// Hands the driver's frames to a video processor, as the capture object does.
class ProcessorSink : public CVideoDataCallback {
 public:
  explicit ProcessorSink(CVideoProcessor* processor) : processor_(processor) {}
  void OnVideoDataCallback(double time, BYTE* data, long length) override {
    VideoProcessor_PushFrame(processor_, time, data, static_cast<uint32_t>(length));
  }

 private:
  CVideoProcessor* const processor_;
};

void DestroyProcessor(CVideoProcessor* processor) { VideoProcessor_Destroy(&processor); }

TEST_F(CaptureTest, TheAlternativeGraphBuildDeliversThePictureToTheProcessor) {
  // Without a preview pin, the capture graph builder puts a Smart Tee in front of the renderer.
  cameras_ = std::make_unique<VirtualCameras>(
      std::vector{UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})});
  const Owned<CVideoProcessor*, DestroyProcessor> processor(
      VideoProcessor_Create(&packets_, PacketCollector::OnPacket));
  ProcessorSink sink(processor.get());
  RendererDriver driver;
  const CaptureParams params = Settings(320, 240).capture;
  ASSERT_EQ(driver.StartCapture(&params, &sink), 1) << VideoLibrary::Log().Text();
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"Enter <CDSCapture::BuildCaptureGraph2>"));
  BITMAPINFOHEADER format = {};
  driver.GetFormat(&format);
  const EncoderParams settings = TestH264Params();
  ASSERT_EQ(VideoProcessor_SetParam(processor.get(), &format, 15, 0, 0, 0, &settings), 1);
  LocalVideoRenderManager_CreateRender(preview_, window_.Handle(), nullptr);
  VideoProcessor_SetLocalRenderManager(processor.get(), preview_);
  VideoProcessor_SetTextEx(processor.get(), L"KZ", kWhite, 1, 8, kTextX, kTextY);
  VideoProcessor_EnableEncode(processor.get(), 1);
  ASSERT_TRUE(WaitForPackets(4, 320, 240));
  ExpectPicture(320, 240, true);
  // The renderer filter's own window, which shows nothing, comes up when the graph runs.
  ShowWindow(FindWindowW(L"TextRendererBaseClass", nullptr), SW_HIDE);
  std::string wrong;
  EXPECT_TRUE(WaitUntil([&] {
    wrong = WrongCornersOnScreen(window_, 320, 240, false);
    return wrong.empty();
  })) << wrong;
  driver.StopCapture();
  EXPECT_FALSE(cameras_->AnythingAlive());
}

// A capture card: YUY2 at 720 x 576 from an analog decoder behind a crossbar.
CameraSettings CaptureCard() {
  CameraSettings card = UsbCamera({{CameraFourCc("YUY2"), 720, 576, 16}});
  card.analogDecoder = true;
  card.acceptedStandards = AnalogVideo_PAL_B | AnalogVideo_NTSC_M;
  card.analogInput = true;
  card.crossbars = {CrossbarSettings{
      .inputs = {{PhysConn_Video_Composite}, {PhysConn_Video_SVideo}}, .feeds = -1}};
  return card;
}

// Encoded finely enough for field lines and noise of a few levels to come through the encoder.
CapEncParams Fine(CapEncParams settings) {
  settings.encoder.Mode = kModeQuality;
  settings.encoder.VBRQuality = 100;
  return settings;
}

// The mean luma of the odd rows less that of the even rows, over the rows that deinterlacing
// rebuilds (the last two odd rows keep their field): about 0 once the fields are blended.
double FieldDifference(const std::vector<uint8_t>& picture, int width, int height) {
  const int rows = height - 4;
  const int rowsOfAField = rows / 2;
  int64_t sums[2] = {};
  for (int y = 0; y < rows; ++y) {
    const auto row = picture.begin() + ptrdiff_t{y} * width;
    sums[y % 2] += std::accumulate(row, row + width, int64_t{0});
  }
  return static_cast<double>(sums[1] - sums[0]) / (static_cast<double>(width) * rowsOfAField);
}

// A camera whose second field is darker, as a comb shows where the fields differ.
CameraSettings Combed(CameraSettings camera) {
  camera.flaws.darkerSecondField = 40;
  return camera;
}

TEST_F(CaptureTest, TheProcessorDeinterlacesWhatACaptureCardDelivers) {
  Open({Combed(CaptureCard())}, Fine(Settings(720, 576)));
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"deinterlace = 1"));
  VideoCapEncDS_EnableEncode(capture_.get(), 1);
  ASSERT_TRUE(WaitForPackets(3, 720, 576));
  ExpectPicture(720, 576, false);
  const std::vector<uint8_t> picture =
      DecodeLastPicture(FromKeyFrameOfSize(packets_.Packets(), 720, 576));
  ASSERT_FALSE(picture.empty());
  EXPECT_NEAR(FieldDifference(picture, 720, 576), 0, 3);
}

TEST_F(CaptureTest, AHighDefinitionCameraIsAskedForItsOwnRateAndTheSettingsKeepTheRequest) {
  Open({UsbCamera({{CameraFourCc("YUY2"), 1280, 720, 16}})}, Settings(1280, 720, 15));
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"width = 1280,height = 720,framerate = 50,"));
  EXPECT_TRUE(
      VideoLibrary::Log().Contains(L"<CVideoCapEncDS::StartCapture> success,width = 1280,height = "
                                   L"720,framerate = 15,codec = 3."));
  CapEncParams stored = {};
  ASSERT_EQ(VideoCapEncDS_GetParam(capture_.get(), &stored), 1);
  EXPECT_EQ(stored, settings_);

  // The same size at 30: the camera is asked for 60 without a restart.
  const int starts = TimesLogged(L"<CDSCapture::StartCapture>,Start capturing");
  CapEncParams faster = Settings(1280, 720, 30);
  EXPECT_EQ(VideoCapEncDS_SetParam(capture_.get(), &faster), 1);
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"width = 1280,height = 720,framerate = 60,"));
  EXPECT_EQ(TimesLogged(L"<CDSCapture::StartCapture>,Start capturing"), starts);
  ASSERT_EQ(VideoCapEncDS_GetParam(capture_.get(), &stored), 1);
  EXPECT_EQ(stored.capture.FrameRate, 30);
}

TEST_F(CaptureTest, AWebcamOfTheSameSizeIsNotDeinterlaced) {
  Open({Combed(UsbCamera({{CameraFourCc("YUY2"), 720, 576, 16}}))}, Fine(Settings(720, 576)));
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"deinterlace = 0"));
  EXPECT_FALSE(VideoLibrary::Log().Contains(L"deinterlace = 1"));
  VideoCapEncDS_EnableEncode(capture_.get(), 1);
  ASSERT_TRUE(WaitForPackets(3, 720, 576));
  const std::vector<uint8_t> picture =
      DecodeLastPicture(FromKeyFrameOfSize(packets_.Packets(), 720, 576));
  ASSERT_FALSE(picture.empty());
  EXPECT_LT(FieldDifference(picture, 720, 576), -30);
}

// The mean change of the luma from one picture to the next, within the still corners.
double TemporalNoise(const std::vector<std::vector<uint8_t>>& pictures, int width, int height) {
  constexpr int kInset = 4;  // Clear of the moving picture and of the encoder's block edges.
  const int cornerWidth = width / 10 * 2;
  const int cornerHeight = height / 10 * 2;
  int64_t change = 0;
  int64_t samples = 0;
  const auto addCorner = [&](const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                             int left, int top) {
    for (int y = top + kInset; y < top + cornerHeight - kInset; ++y) {
      for (int x = left + kInset; x < left + cornerWidth - kInset; ++x) {
        const size_t at = static_cast<size_t>(y) * width + x;
        change += std::abs(to[at] - from[at]);
        ++samples;
      }
    }
  };
  for (size_t i = 1; i < pictures.size(); ++i) {
    for (const int left : {0, width - cornerWidth}) {
      for (const int top : {0, height - cornerHeight}) {
        addCorner(pictures[i - 1], pictures[i], left, top);
      }
    }
  }
  return samples ? static_cast<double>(change) / static_cast<double>(samples) : 0;
}

TEST_F(CaptureTest, TheProcessorTakesTheNoiseOutOfTheCamerasPicture) {
  // One frame at a time, each with noise of its own, and its packet awaited: a busy encoder drops
  // no frame then.
  CameraSettings noisy = UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}});
  noisy.flaws.noise = 2;
  noisy.stepped = true;
  FakeClock time;
  double noise[2] = {};
  for (const int denoise : {0, 1}) {
    SCOPED_TRACE(denoise);
    Open({noisy}, Fine(WithFlags(Settings(320, 240), denoise, 0)));
    ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
    // The last capture is gone, and this one encodes nothing yet.
    packets_.Clear();
    VideoCapEncDS_EnableEncode(capture_.get(), 1);
    ASSERT_TRUE(StepUntil(time, 10));
    const std::vector<std::vector<uint8_t>> pictures = DecodePictures(packets_.Packets());
    ASSERT_FALSE(pictures.empty());
    noise[denoise] = TemporalNoise(pictures, 320, 240);
  }
  EXPECT_GT(noise[0], 0.5) << "the camera's noise comes through the encoder";
  EXPECT_LT(noise[1], noise[0] / 2);
}

TEST_F(CaptureTest, SizeDeviceAndWindowChangeWhileFramesFlow) {
  // Stepped cameras, so that the frames on their way at each change are known.
  CameraSettings first =
      UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}, {CameraFourCc("YUY2"), 640, 480, 16}});
  first.stepped = true;
  CameraSettings second = UsbCamera({{CameraFourCc("I420"), 176, 144, 12}});
  second.name = L"Second Camera";
  second.stepped = true;
  FakeClock time;
  Open({first, second}, Settings(320, 240));
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  VideoCapEncDS_EnableEncode(capture_.get(), 1);
  ASSERT_TRUE(StepUntil(time, 0, 2, 320, 240));
  ExpectPicture(320, 240, false);

  // Another size restarts the capture at that size.
  size_t onTheirWay = ClearBeforeChange(0);
  CapEncParams settings = Settings(640, 480);
  ASSERT_EQ(VideoCapEncDS_SetParam(capture_.get(), &settings), 1);
  ASSERT_TRUE(StepUntil(time, 0, 2, 640, 480));
  ExpectPicture(640, 480, false, false, onTheirWay);

  // The far end's window shrinks: the same capture, encoded smaller.
  onTheirWay = ClearBeforeChange(0);
  ASSERT_EQ(VideoCapEncDS_AdjustVideoParamByWndSize(capture_.get(), 320, 240), 1);
  ASSERT_TRUE(StepUntil(time, 0, 2, 320, 240));
  ExpectPicture(320, 240, false, false, onTheirWay);
  ASSERT_EQ(VideoCapEncDS_AdjustVideoParamByWndSize(capture_.get(), 0, 0), 1);

  // Another device.
  onTheirWay = ClearBeforeChange(0);
  settings = Settings(176, 144);
  settings.capture.DeviceIndex = 1;
  ASSERT_EQ(VideoCapEncDS_SetParam(capture_.get(), &settings), 1);
  ASSERT_TRUE(StepUntil(time, 1, 2, 176, 144));
  ExpectPicture(176, 144, false, false, onTheirWay);
  EXPECT_EQ(cameras_->State(0).threadsRunning, 0);

  CapEncParams stored = {};
  EXPECT_EQ(VideoCapEncDS_GetParam(capture_.get(), &stored), 1);
  EXPECT_EQ(stored, settings);
}

TEST_F(CaptureTest, InputAndStandardChangeWithoutARestart) {
  Open({CaptureCard()}, Settings(720, 576));
  ASSERT_TRUE(capture_) << VideoLibrary::Log().Text();
  const int starts = TimesLogged(L"<CDSCapture::StartCapture>,Start capturing");
  CapEncParams settings = Settings(720, 576);
  settings.capture.InputIndex = 1;
  settings.capture.VideoStandard = kStandardNtsc;
  EXPECT_EQ(VideoCapEncDS_SetParam(capture_.get(), &settings), 1);
  EXPECT_EQ(TimesLogged(L"<CDSCapture::StartCapture>,Start capturing"), starts);
  EXPECT_EQ(cameras_->State(0).RoutedInput(0, 0), 1);
  EXPECT_EQ(VideoCapEncDS_GetInputCount(capture_.get()), 2);
  wchar_t name[64] = L"";
  int type = 0;
  EXPECT_GT(VideoCapEncDS_GetInputName(capture_.get(), 1, name, 64, &type), 0);
  EXPECT_EQ(type, PhysConn_Video_SVideo);
  EXPECT_EQ(VideoCapEncDS_SetInput(capture_.get(), 0, PhysConn_Video_SVideo, 0), 1);
  EXPECT_EQ(cameras_->State(0).RoutedInput(0, 0), 1);
  EXPECT_EQ(VideoCapEncDS_SetInput(capture_.get(), 0, 0, 1), 1);
  EXPECT_EQ(cameras_->State(0).RoutedInput(0, 0), 0);
}

TEST_F(CaptureTest, ColourControlsReachTheDevice) {
  Open({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})}, Settings(320, 240));
  ASSERT_TRUE(capture_);
  EXPECT_EQ(VideoCapEncDS_SetVideoColor(capture_.get(), kVideoColorBrightness, 100), 1);
  EXPECT_EQ(cameras_->State(0).ControlValue(VideoProcAmp_Brightness), 255);
  int percent = 0;
  EXPECT_EQ(VideoCapEncDS_GetVideoColor(capture_.get(), kVideoColorBrightness, &percent), 1);
  EXPECT_EQ(percent, 100);
}

TEST_F(CaptureTest, NoCameraGivesNoObjectAndLeavesNothingRunning) {
  // The processor's thread starts with the object and ends with it.
  const auto processorThreadEnded = [] {
    const int started = TimesLogged(L"Enter Video Process Thread");
    return started > 0 && TimesLogged(L"Leave Video Process Thread") == started;
  };
  Open({}, Settings(320, 240));
  EXPECT_FALSE(capture_);
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"Not found video capture device!"));
  EXPECT_FALSE(cameras_->AnythingAlive());
  EXPECT_TRUE(processorThreadEnded());

  CameraSettings broken = UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}});
  broken.runsAllowed = 0;
  Open({broken}, Settings(320, 240));
  EXPECT_FALSE(capture_);
  EXPECT_TRUE(VideoLibrary::Log().Contains(L"Failed to StartView!")) << VideoLibrary::Log().Text();
  EXPECT_FALSE(cameras_->AnythingAlive());
  EXPECT_TRUE(processorThreadEnded());
}

TEST_F(CaptureTest, AFrameOfTheWrongSizeNeverReachesTheProcessor) {
  Open({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})}, Settings(320, 240));
  ASSERT_TRUE(capture_);
  std::vector<BYTE> frame(1000);
  capture_->OnVideoDataCallback(0, frame.data(), 1000);
  // The processor would say the same once more.
  EXPECT_EQ(TimesLogged(L"Invalid video sample size 1000,correct size = 153600"), 1);
}

TEST(CaptureFlat, NullObjectsDoNothing) {
  const VideoLibrary library;
  CVideoCapEncDS* capture = nullptr;
  EXPECT_EQ(VideoCapEncDS_Create(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(VideoCapEncDS_SetParam(nullptr, nullptr), 0);
  EXPECT_EQ(VideoCapEncDS_GetInputCount(nullptr), 0);
  EXPECT_EQ(VideoCapEncDS_SetInput(nullptr, 0, 0, 1), 0);
  EXPECT_EQ(VideoCapEncDS_SetLocalRenderManager(nullptr, nullptr), 0);
  EXPECT_EQ(VideoCapEncDS_AdjustVideoParamByWndSize(nullptr, 1, 1), 0);
  VideoCapEncDS_PushVideoData(nullptr, 0, nullptr, 0);
  VideoCapEncDS_Destroy(&capture);
  VideoCapEncDS_Destroy(nullptr);
}

TEST(CaptureFrameRate, HighDefinitionCamerasAreAskedForTheirOwnRates) {
  struct Case {
    int width;
    int frameRate;
    int driver;
  };
  for (const Case& c :
       {Case{1280, 15, 50}, Case{1280, 29, 50}, Case{1280, 30, 60}, Case{1920, 25, 25},
        Case{1920, 30, 30}, Case{1920, -5, 25}, Case{640, 10, 30}, Case{720, 60, 30}}) {
    EXPECT_EQ(DriverFrameRate(c.width, c.frameRate), c.driver) << c.width << " " << c.frameRate;
  }
}

TEST(CaptureRate, CountsEveryCamerasFramesOverFifteenSeconds) {
  FakeClock time;
  CaptureRateMeter meter;
  // Four cameras' streaming threads at once.
  std::vector<std::thread> cameras;
  cameras.reserve(4);
  for (int camera = 0; camera < 4; ++camera) {
    cameras.emplace_back([&] {
      for (int frame = 0; frame < 1000; ++frame) EXPECT_FALSE(meter.Count());
    });
  }
  for (std::thread& camera : cameras) camera.join();
  time.Advance(CaptureRateMeter::kPeriodMs - 1);
  EXPECT_FALSE(meter.Count());
  time.Advance(1);
  EXPECT_EQ(meter.Count(), 4002 * 1000 / 15000);

  // 450 frames in the next 15 s.
  for (int frame = 1; frame < 450; ++frame) {
    time.Advance(33);
    EXPECT_FALSE(meter.Count());
  }
  time.Set(time.Now() + CaptureRateMeter::kPeriodMs - 449 * 33);
  EXPECT_EQ(meter.Count(), 30);
}

}  // namespace
}  // namespace YVideo
