// The driver's life on virtual cameras: the roads from the device's formats to the sink, changes
// of settings while frames flow, and the devices that fail.

#include "video/capture/ds_capture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "tests/support/video_library.h"
#include "tests/support/virtual_camera.h"
#include "tests/video/capture/capture_testing.h"
#include "video/capture/video_capture.h"

namespace {

using YVideo::CDSCapture;

bool Logged(const std::wstring& piece) { return VideoLibrary::Log().Contains(piece); }

class DSCaptureTest : public testing::Test {
 protected:
  ComApartment apartment_;
  VideoLibrary library_;
};

struct Road {
  std::string name;
  CameraSettings camera;
  CaptureParams request;
  ExpectedFormat format;
  const wchar_t* logged;  // A line that shows the road taken.
};

CameraSettings DvCamera() {
  CameraSettings camera = UsbCamera({{CameraFourCc("dvsd"), 720, 480, 16}});
  camera.capabilitySize = 64;
  return camera;
}

TEST_F(DSCaptureTest, EachRoadDeliversTheCamerasPicture) {
  const Road roads[] = {
      {"YUY2 over MJPG of the same size",
       UsbCamera({{CameraFourCc("MJPG"), 320, 240, 24}, {CameraFourCc("YUY2"), 320, 240, 16}}),
       Request(320, 240),
       {320, 240, "YUY2"},
       L"First setting format success!"},
      {"MJPG through the decompressor",
       UsbCamera({{CameraFourCc("MJPG"), 320, 240, 24}}),
       Request(320, 240),
       {320, 240, "YUY2"},
       L"create mjpeg decompressor."},
      {"the nearest size",
       UsbCamera({{CameraFourCc("I420"), 160, 120, 12}, {CameraFourCc("I420"), 640, 480, 12}}),
       Request(352, 288),
       {160, 120, "I420"},
       L"Fourth setting format success!"},
      {"RGB24 by size",
       UsbCamera({{BI_RGB, 176, 144, 24}}),
       Request(176, 144),
       {176, 144, "RGB24"},
       L"Third setting format success!"},
      {"RGB555 is named RGB5",
       UsbCamera({{BI_RGB, 160, 120, 16}}),
       Request(160, 120),
       {160, 120, "RGB5"},
       L"Third setting format success!"},
      {"UYVY",
       UsbCamera({{CameraFourCc("UYVY"), 320, 240, 16}}),
       Request(320, 240),
       {320, 240, "UYVY"},
       L"First setting format success!"},
      {"DV through the decoder at half size",
       DvCamera(),
       Request(352, 288),
       {360, 240, "YUY2"},
       L"Use DV Video Decode Filter"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    VideoLibrary::Log().Clear();
    VirtualCameras cameras({road.camera});
    {
      CDSCapture driver;
      ExpectCapturedPicture(driver, road.request, road.format);
      EXPECT_TRUE(Logged(road.logged));
      EXPECT_TRUE(Logged(L"Start capture succeed"));
    }
    EXPECT_FALSE(cameras.AnythingAlive());
  }
}

TEST_F(DSCaptureTest, MjpegAndDvDecodersAreInsertedOnlyWhereNeeded) {
  VirtualCameras cameras({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}}),
                          UsbCamera({{CameraFourCc("MJPG"), 640, 480, 24}}), DvCamera()});
  FrameSink sink;
  const auto run = [&](int device, const CaptureParams& request) {
    CDSCapture driver;
    CaptureParams params = request;
    params.DeviceIndex = device;
    EXPECT_EQ(driver.StartCapture(&params, &sink), 1);
    EXPECT_TRUE(sink.WaitForMore(2));
  };
  run(0, Request(320, 240));
  EXPECT_EQ(cameras.mjpegDecoder.created + cameras.dvDecoder.created, 0);
  run(1, Request(640, 480));
  EXPECT_GT(cameras.mjpegDecoder.framesDecoded, 0);
  EXPECT_EQ(cameras.dvDecoder.created, 0);
  for (const auto& [width, height, display] :
       {std::tuple{720, 576, DVRESOLUTION_FULL}, {160, 120, DVRESOLUTION_DC}}) {
    run(2, Request(width, height));
    EXPECT_EQ(cameras.dvDecoder.dvDisplay, display);
  }
  EXPECT_FALSE(cameras.AnythingAlive());
}

TEST_F(DSCaptureTest, NoCameraGivesNoCapture) {
  VirtualCameras cameras({});
  FrameSink sink;
  CDSCapture driver;
  const CaptureParams params = Request(320, 240);
  EXPECT_EQ(driver.StartCapture(&params, &sink), 0);
  EXPECT_TRUE(Logged(L"<CDSCapture::GetDefaultCapDevice>,Failed to create class enumerator!\n"));
  EXPECT_TRUE(Logged(L"<CDSCapture::InitDevice>,Not found video capture device!\n"));
  EXPECT_TRUE(Logged(L"<CDSCapture::StartCapture>,Failed to InitDevice device!\n"));
  driver.StopCapture();
  EXPECT_EQ(CDSCapture::GetDevicesCount(), 0);
  EXPECT_TRUE(Logged(L"<CDSCapture::GetDevicesCount>,Create class enumerator failed!\n"));
}

TEST_F(DSCaptureTest, DevicesThatCannotBeOpenedOrRun) {
  CameraSettings failing = UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}});
  failing.failRun = true;
  CameraSettings unbound = failing;
  unbound.bindFails = true;
  CameraSettings noBag = failing;
  noBag.noPropertyBag = true;
  VirtualCameras cameras({failing, unbound, noBag});
  struct {
    int device;
    const wchar_t* logged;
  } const cases[] = {
      {0, L"<CDSCapture::StartCapture>,Failed to StartView!\n"},
      {1, L"<CDSCapture::GetDefaultCapDevice>,Failed To BindToObject IBaseFilter,hr = 80004005.\n"},
      {2, L"<CDSCapture::InitDevice>,Not found video capture device!\n"},
      {3, L"<CDSCapture::InitDevice>,Not found video capture device!\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.device);
    VideoLibrary::Log().Clear();
    FrameSink sink;
    {
      CDSCapture driver;
      const CaptureParams params = Request(320, 240, test.device);
      EXPECT_EQ(driver.StartCapture(&params, &sink), 0);
      EXPECT_TRUE(Logged(test.logged)) << testing::PrintToString(VideoLibrary::Log().Text());
      driver.StopCapture();
      EXPECT_EQ(sink.Count(), 0);
    }
    EXPECT_FALSE(cameras.AnythingAlive());
  }
}

TEST_F(DSCaptureTest, TheDestructorStopsACapture) {
  VirtualCameras cameras({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})});
  FrameSink sink;
  {
    CDSCapture driver;
    const CaptureParams params = Request(320, 240);
    ASSERT_EQ(driver.StartCapture(&params, &sink), 1);
    ASSERT_TRUE(sink.WaitForMore(2));
  }
  EXPECT_TRUE(Logged(L"<CDSCapture::StopCapture>,Stoped Capture!\n"));
  EXPECT_FALSE(cameras.AnythingAlive());
}

TEST_F(DSCaptureTest, SetParamChangesWhatChangedWhileFramesFlow) {
  CameraSettings first =
      UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}, {CameraFourCc("I420"), 640, 480, 12}});
  first.analogDecoder = true;
  first.acceptedStandards = AnalogVideo_PAL_B | AnalogVideo_NTSC_M;
  VirtualCameras cameras({first, UsbCamera({{BI_RGB, 160, 120, 24}})});
  FrameSink sink;
  CDSCapture driver;
  CaptureParams params = Request(320, 240, 0, 0, kStandardPal);
  ASSERT_EQ(driver.StartCapture(&params, &sink), 1);
  ASSERT_TRUE(sink.WaitForMore(2));
  ASSERT_EQ(cameras.State(0).FormatsSet().size(), 1u);

  // Only the standard: the graph stays.
  params.VideoStandard = kStandardNtsc;
  EXPECT_EQ(driver.SetParam(&params), 1);
  EXPECT_EQ(cameras.State(0).FormatsSet().size(), 1u);
  EXPECT_EQ(cameras.State(0).TvFormatsOffered().back(), AnalogVideo_NTSC_M);
  EXPECT_TRUE(sink.WaitForMore(2));

  // Another size: the graph below the device is built again.
  params.Width = 640;
  params.Height = 480;
  EXPECT_EQ(driver.SetParam(&params), 1);
  BITMAPINFOHEADER format = {};
  driver.GetFormat(&format);
  EXPECT_EQ(CompressionName(format), "I420");
  ASSERT_TRUE(sink.WaitForMore(3));
  EXPECT_EQ(sink.Last().size(), 640u * 480 * 3 / 2);
  EXPECT_EQ(WrongCornersOf(format, sink.Last()), "");
  EXPECT_EQ(cameras.State(0).filtersAlive, 1);

  // Another device: a new start with the same sink.
  params.DeviceIndex = 1;
  EXPECT_EQ(driver.SetParam(&params), 1);
  driver.GetFormat(&format);
  EXPECT_EQ(CompressionName(format), "RGB24");
  EXPECT_EQ(cameras.State(0).filtersAlive, 0);
  ASSERT_TRUE(sink.WaitForMore(3));
  EXPECT_EQ(WrongCornersOf(format, sink.Last()), "");
  driver.StopCapture();
  EXPECT_FALSE(cameras.AnythingAlive());
}

TEST_F(DSCaptureTest, AGraphThatCannotRunAgainIsReportedUntilItDoes) {
  VirtualCameras cameras(
      {UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}, {CameraFourCc("YUY2"), 640, 480, 16}})});
  FrameSink sink;
  CDSCapture driver;
  CaptureParams params = Request(320, 240);
  ASSERT_EQ(driver.StartCapture(&params, &sink), 1);
  cameras.State(0).refusesRuns = true;
  params.Width = 640;
  params.Height = 480;
  // The graph built again cannot run, and neither can a new start with the same settings.
  EXPECT_EQ(driver.SetParam(&params), 0);
  EXPECT_TRUE(Logged(L"<CDSCapture::StartView>,Cannot start graph"));
  EXPECT_EQ(driver.SetParam(&params), 0);
  EXPECT_EQ(driver.SetParam(&params), 0);
  cameras.State(0).refusesRuns = false;
  EXPECT_EQ(driver.SetParam(&params), 1);
  ASSERT_TRUE(sink.WaitForMore(3));
  EXPECT_EQ(sink.Last().size(), 640u * 480 * 2);
  driver.StopCapture();
  EXPECT_FALSE(cameras.AnythingAlive());
}

TEST_F(DSCaptureTest, DeviceListCountsTheDevicesWithANameAndKeepsTheirOrder) {
  CameraSettings nameless = UsbCamera({});
  nameless.noFriendlyName = true;
  CameraSettings twin = UsbCamera({});
  twin.name = L"Twin";
  CameraSettings other = UsbCamera({});
  other.name = L"Other";
  VirtualCameras cameras({twin, nameless, other, twin});
  EXPECT_EQ(CDSCapture::GetDevicesCount(), 3);
  EXPECT_EQ(YVideo::VideoCaptureDevice_GetCount(), 3);

  wchar_t name[16] = L"untouched";
  EXPECT_EQ(CDSCapture::GetDevicesName(1, name, 16), 5);
  EXPECT_STREQ(name, L"Other");
  EXPECT_EQ(CDSCapture::GetDevicesName(1, name, 5), 0) << "no room for the terminator";
  EXPECT_STREQ(name, L"Other");
  EXPECT_EQ(CDSCapture::GetDevicesName(3, name, 16), 0);
  EXPECT_EQ(CDSCapture::GetDevicesName(0, nullptr, 16), 0);
  EXPECT_EQ(YVideo::VideoCaptureDevice_GetName(2, name, 16), 4);
  EXPECT_STREQ(name, L"Twin");
  EXPECT_EQ(YVideo::VideoCaptureDevice_GetName(2, name, -1), 0);

  EXPECT_EQ(CDSCapture::GetSameDevicesIndex(0, L"Twin"), 0);
  EXPECT_EQ(CDSCapture::GetSameDevicesIndex(2, L"Twin"), 1);
  EXPECT_EQ(CDSCapture::GetSameDevicesIndex(2, nullptr), 0);
}

TEST_F(DSCaptureTest, OperationsLeftToOthers) {
  VirtualCameras cameras({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})});
  CDSCapture driver;
  EXPECT_EQ(driver.ShowPropertyPage(nullptr), 0) << "no device yet";
  FrameSink sink;
  const CaptureParams params = Request(320, 240);
  ASSERT_EQ(driver.StartCapture(&params, &sink), 1);
  // The camera has no pages: nothing is shown, and the call still succeeds.
  EXPECT_EQ(driver.ShowPropertyPage(nullptr), 1);
  EXPECT_EQ(driver.ShowDriverDialog(nullptr), 0);
  EXPECT_EQ(driver.CanDeinterlace(), 0);
  EXPECT_EQ(driver.CanDenoise(), 0);
  ISampleGrabberCB* callback = nullptr;
  ASSERT_EQ(driver.QueryInterface(IID_ISampleGrabberCB, reinterpret_cast<void**>(&callback)), S_OK);
  EXPECT_EQ(callback, static_cast<ISampleGrabberCB*>(&driver));
  IUnknown* other = nullptr;
  EXPECT_EQ(driver.QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&other)),
            E_NOINTERFACE);
}

}  // namespace
