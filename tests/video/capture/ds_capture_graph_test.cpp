// The graph builds that the module offers beside its own: the one that ends the camera's branch in
// the module's renderer filter through the system's capture graph builder, and the older drivers'
// branch through the AVI Decompressor and the Overlay Mixer.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/com_apartment.h"
#include "tests/support/video_library.h"
#include "tests/support/virtual_camera.h"
#include "tests/video/capture/capture_testing.h"
#include "video/capture/ds_capture.h"

namespace {

using YVideo::CDSCapture;

bool Logged(const std::wstring& piece) { return VideoLibrary::Log().Contains(piece); }

// Ends its graph in the renderer filter, as a driver built for that does.
class RendererDriver : public CDSCapture {
 protected:
  int BuildGraph(const CaptureParams* params) override { return BuildCaptureGraph2(params); }
};

class DSCaptureGraphTest : public testing::Test {
 protected:
  ComApartment apartment_;
  VideoLibrary library_;
};

CameraSettings WithPreview(CameraSettings camera) {
  camera.previewPin = true;
  return camera;
}

struct Road {
  std::string name;
  CameraSettings camera;
  CaptureParams request;
  ExpectedFormat format;
  bool anySize;  // The renderer had to take a size other than the one asked.
};

TEST_F(DSCaptureGraphTest, FramesReachTheSinkThroughTheRendererFilter) {
  const Road roads[] = {
      // Without a preview pin the builder puts a tee behind the capture pin.
      {"YUY2 through the builder's tee",
       UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}}),
       Request(320, 240),
       {320, 240, "YUY2"},
       false},
      {"I420 from a camera with a preview pin",
       WithPreview(UsbCamera({{CameraFourCc("I420"), 352, 288, 12}})),
       Request(352, 288),
       {352, 288, "I420"},
       false},
      {"RGB24, top-down",
       UsbCamera({{BI_RGB, 176, -144, 24}}),
       Request(176, 144),
       {176, 144, "RGB24"},
       false},
      {"YV12 is named so",
       UsbCamera({{CameraFourCc("YV12"), 320, 240, 12}}),
       Request(320, 240),
       {320, 240, "YV12"},
       false},
      {"the nearest size, taken as any size",
       UsbCamera({{CameraFourCc("YUY2"), 160, 120, 16}, {CameraFourCc("YUY2"), 640, 480, 16}}),
       Request(352, 288),
       {160, 120, "YUY2"},
       true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    VideoLibrary::Log().Clear();
    VirtualCameras cameras({road.camera});
    {
      RendererDriver driver;
      ExpectCapturedPicture(driver, road.request, road.format);
      EXPECT_TRUE(Logged(L"Enter <CDSCapture::BuildCaptureGraph2>.\n"));
      EXPECT_EQ(Logged(L"<CDSCapture::BuildCaptureGraph2>,set any capture size.\n"), road.anySize);
    }
    EXPECT_FALSE(cameras.AnythingAlive());
  }
}

TEST_F(DSCaptureGraphTest, ANewSizeRebuildsTheGraphWhileFramesFlow) {
  VirtualCameras cameras(
      {UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}, {CameraFourCc("I420"), 640, 480, 12}})});
  FrameSink sink;
  RendererDriver driver;
  CaptureParams params = Request(320, 240);
  ASSERT_EQ(driver.StartCapture(&params, &sink), 1);
  ASSERT_TRUE(sink.WaitForMore(2));
  params.Width = 640;
  params.Height = 480;
  EXPECT_EQ(driver.SetParam(&params), 1);
  BITMAPINFOHEADER format = {};
  driver.GetFormat(&format);
  EXPECT_EQ(CompressionName(format), "I420");
  ASSERT_TRUE(sink.WaitForMore(3));
  EXPECT_EQ(sink.Last().size(), 640u * 480 * 3 / 2);
  EXPECT_EQ(WrongCornersOf(format, sink.Last()), "");
  driver.StopCapture();
  EXPECT_FALSE(cameras.AnythingAlive());
}

TEST_F(DSCaptureGraphTest, ACameraThatTheRendererCannotTakeGivesNoGraph) {
  // No decoder for this FourCC is registered, and the renderer takes only what it can convert.
  VirtualCameras cameras({UsbCamera({{CameraFourCc("H264"), 320, 240, 24}})});
  FrameSink sink;
  {
    RendererDriver driver;
    const CaptureParams params = Request(320, 240);
    EXPECT_EQ(driver.StartCapture(&params, &sink), 0);
    EXPECT_TRUE(Logged(L"<CDSCapture::BuildCaptureGraph2>,set any capture size.\n"));
    EXPECT_TRUE(Logged(L"<CDSCapture::BuildCaptureGraph2>,Can't build the graph"));
    EXPECT_TRUE(Logged(L"<CDSCapture::StartCapture>,Failed to BuildCaptureGraph!\n"));
    driver.StopCapture();
  }
  EXPECT_EQ(sink.Count(), 0);
  EXPECT_FALSE(cameras.AnythingAlive());
}

// Builds only the older drivers' branch. That leaves no pin for a grabber, so the start fails and
// the branch stays in the graph to be looked at.
class BranchDriver : public CDSCapture {
 public:
  explicit BranchDriver(int enable) : enable_(enable) {}
  int result = -1;

 protected:
  int BuildGraph(const CaptureParams*) override {
    result = SetNewWDMDriverForamt(enable_);
    return 0;
  }

 private:
  const int enable_;
};

TEST_F(DSCaptureGraphTest, TheOlderDriversBranch) {
  // The system's AVI Decompressor takes "CRAM" through a video codec of the system's, and no
  // YUV format.
  const CameraSettings cram = UsbCamera({{CameraFourCc("CRAM"), 320, 240, 16}});
  const struct {
    const char* name;
    CameraSettings camera;
    int enable;
    int result;
    const wchar_t* logged;  // Null: no message of the branch.
    CLSID capturePeer;
    CLSID previewPeer;
    int mixers;  // In the graph: a failure disconnects, and leaves the filters that it added.
  } cases[] = {
      {"the whole branch", WithPreview(cram), 1, 1, nullptr, CLSID_AVIDec, CLSID_OverlayMixer, 1},
      {"switched off", WithPreview(cram), 0, 0, nullptr, GUID_NULL, GUID_NULL, 0},
      {"a format that the decompressor refuses",
       WithPreview(UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})), 1, 0,
       L"CDSCapture::SetNewWDMDriverForamt() connect pCap->AVI Decode error !\n", GUID_NULL,
       GUID_NULL, 0},
      // What was connected is undone.
      {"no preview pin for the mixer", cram, 1, 0,
       L"CDSCapture::SetNewWDMDriverForamt() Connect overlay mix error\n", GUID_NULL, GUID_NULL, 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    VideoLibrary::Log().Clear();
    VirtualCameras cameras({test.camera});
    FrameSink sink;
    {
      BranchDriver driver(test.enable);
      const CaptureParams params = Request(320, 240);
      EXPECT_EQ(driver.StartCapture(&params, &sink), 0);
      EXPECT_EQ(driver.result, test.result);
      if (test.logged) {
        EXPECT_TRUE(Logged(test.logged)) << testing::PrintToString(VideoLibrary::Log().Text());
      } else {
        EXPECT_FALSE(Logged(L"CDSCapture::SetNewWDMDriverForamt()"));
      }
      EXPECT_EQ(cameras.State(0).PeerOf(L"Capture"), test.capturePeer);
      EXPECT_EQ(cameras.State(0).PeerOf(L"Preview"), test.previewPeer);
      EXPECT_EQ(cameras.overlayMixer.alive, test.mixers);
      driver.StopCapture();
      EXPECT_EQ(cameras.State(0).PeerOf(L"Capture"), GUID_NULL);
    }
    EXPECT_FALSE(cameras.AnythingAlive());
  }
}

}  // namespace
