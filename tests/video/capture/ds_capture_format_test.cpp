// The format setters on a virtual camera's stream configuration, the ones that the driver's own
// start does not take included.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"
#include "tests/support/video_library.h"
#include "tests/support/virtual_camera.h"
#include "tests/video/capture/capture_testing.h"
#include "video/capture/ds_capture.h"

namespace {

using YVideo::CDSCapture;

bool Logged(const std::wstring& piece) { return VideoLibrary::Log().Contains(piece); }

// The first camera's capture pin, which configures the stream.
class ConfiguredCamera {
 public:
  explicit ConfiguredCamera(CameraSettings settings) : cameras_({std::move(settings)}) {
    camera_ = BindFirstCamera();
    const ComPtr<IPin> pin =
        ComPtr<IPin>::Adopt(CDSCapture::GetFilterPin(camera_.Get(), PINDIR_OUTPUT, 1));
    config_ = pin.As<IAMStreamConfig>();
  }
  ~ConfiguredCamera() {
    config_.Reset();
    camera_.Reset();
    EXPECT_FALSE(cameras_.AnythingAlive());
  }

  IAMStreamConfig* Config() const { return config_.Get(); }
  // The format last set, as "YUY2 320x240"; empty when none was.
  std::string Current() {
    const std::vector<BITMAPINFOHEADER> set = cameras_.State(0).FormatsSet();
    if (set.empty()) return "";
    const BITMAPINFOHEADER& format = set.back();
    return CompressionName(format) + " " + std::to_string(format.biWidth) + "x" +
           std::to_string(format.biHeight);
  }

 private:
  VirtualCameras cameras_;
  ComPtr<IBaseFilter> camera_;
  ComPtr<IAMStreamConfig> config_;
};

class FormatTest : public testing::Test {
 protected:
  void SetUp() override { VideoLibrary::Log().Clear(); }
  ComApartment apartment_;
  VideoLibrary library_;
};

constexpr DWORD kYuy2 = CameraFourCc("YUY2");
constexpr DWORD kMjpg = CameraFourCc("MJPG");

TEST_F(FormatTest, TheCapabilityPassesFallBackInTurn) {
  struct {
    std::string name;
    std::vector<CameraFormat> formats;
    int width, height;
    int result;
    std::string set;
    const wchar_t* logged;
  } const cases[] = {
      {"a refused exact format gives way to another of the size",
       {{kYuy2, 640, 480, 16, 333'333, true, true}, {kMjpg, 640, 480, 24}},
       640,
       480,
       1,
       "MJPG 640x480",
       L"Third setting format success!"},
      {"a device that faults on the exact format gives way to another of the size",
       {{kYuy2, 640, 480, 16, 333'333, true, false, true}, {kMjpg, 640, 480, 24}},
       640,
       480,
       1,
       "MJPG 640x480",
       L"<CDSCapture::SetValidFormatCapa>,Occured exception when setting format!\n"},
      {"a device that faults on the nearest format",
       {{kYuy2, 320, 240, 16, 333'333, true, false, true}},
       640,
       480,
       0,
       "",
       L"Fourth setting format failed!"},
      {"a capability of another format type is not looked at",
       {{kYuy2, 640, 480, 16, 333'333, false}, {kYuy2, 320, 240, 16}},
       640,
       480,
       1,
       "YUY2 320x240",
       L"Fourth setting format success!"},
      {"nothing that the device takes",
       {{kYuy2, 640, 480, 16, 333'333, true, true}},
       640,
       480,
       0,
       "",
       L"Fourth setting format failed!"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ConfiguredCamera camera(UsbCamera(test.formats));
    EXPECT_EQ(CDSCapture::SetValidFormatCapa(test.width, test.height, 15, camera.Config()),
              test.result);
    EXPECT_EQ(camera.Current(), test.set);
    EXPECT_TRUE(Logged(test.logged));
  }

  CameraSettings oddRecords = UsbCamera({{kYuy2, 640, 480, 16}});
  oddRecords.capabilitySize = 64;
  ConfiguredCamera camera(oddRecords);
  EXPECT_EQ(CDSCapture::SetValidFormatCapa(640, 480, 15, camera.Config()), 0);
  EXPECT_TRUE(Logged(L"<CDSCapture::SetValidFormatCapa>,GetNumberOfCapabilities failed!\n"));
  EXPECT_EQ(camera.Current(), "");
  EXPECT_EQ(CDSCapture::SetValidFormatCapa(640, 480, 15, nullptr), 0);
}

TEST_F(FormatTest, TheMjpegSetterTakesOnlyMjpeg) {
  struct {
    std::string name;
    std::vector<CameraFormat> formats;
    int result;
    std::string set;
    const wchar_t* logged;
  } const cases[] = {
      {"the size asked for",
       {{kYuy2, 640, 480, 16}, {kMjpg, 1280, 720, 24}, {kMjpg, 640, 480, 24}},
       1,
       "MJPG 640x480",
       L"<CDSCapture::SetValidFormatMjpgCapa>,First setting format success!\n"},
      {"the nearest",
       {{kYuy2, 640, 480, 16}, {kMjpg, 1280, 720, 24}, {kMjpg, 320, 240, 24}},
       1,
       "MJPG 320x240",
       L"<CDSCapture::SetValidFormatMjpgCapa>,Third setting format success!\n"},
      {"none", {{kYuy2, 640, 480, 16}}, 0, "", L"GetNumberOfCapabilities 1!"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ConfiguredCamera camera(UsbCamera(test.formats));
    EXPECT_EQ(CDSCapture::IsMJPEGDecompressorAvailable(), 1);
    EXPECT_EQ(CDSCapture::SetValidFormatMjpgCapa(640, 480, 15, camera.Config()), test.result);
    EXPECT_EQ(camera.Current(), test.set);
    EXPECT_TRUE(Logged(test.logged));
  }
}

TEST_F(FormatTest, TheForcedSetterTriesItsFormatsInOrder) {
  struct {
    std::string name;
    std::vector<CameraFormat> formats;
    int width, height, frameRate;
    int result;
    std::string set;
    std::vector<std::wstring> logged;
  } const cases[] = {
      {"a small picture tries the planar formats first",
       {{kYuy2, 320, 240, 16}, {kYuy2, 640, 480, 16}},
       320,
       240,
       10,
       1,
       "YUY2 320x240",
       {L"Set FOURCC_I420!", L"Set FOURCC_YV12!", L"Set FOURCC_YUY2!",
        L"set video format succeed!"}},
      {"a large one begins with YUY2 and ends with RGB32",
       {{CameraFourCc("I420"), 640, 480, 12}, {BI_RGB, 640, 480, 32}},
       640,
       480,
       30,
       1,
       "RGB32 640x480",
       {L"Set FOURCC_YUY2!", L"Set FOURCC_UYVY!", L"Set RGB24!", L"Set RGB32!"}},
      {"none is taken",
       {{kMjpg, 640, 480, 24}},
       640,
       480,
       30,
       0,
       "",
       {L"Set RGB32!", L"set video format failed!"}},
      {"a frame rate below 1 has no frame time", {{kYuy2, 320, 240, 16}}, 320, 240, 0, 0, "", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    VideoLibrary::Log().Clear();
    ConfiguredCamera camera(UsbCamera(test.formats));
    EXPECT_EQ(
        CDSCapture::SetValidFormatForce(test.width, test.height, test.frameRate, camera.Config()),
        test.result);
    EXPECT_EQ(camera.Current(), test.set);
    for (const std::wstring& line : test.logged) EXPECT_TRUE(Logged(line)) << line.c_str();
    if (test.width >= 640) {
      EXPECT_FALSE(Logged(L"Set FOURCC_I420!"));
    }
  }
}

TEST_F(FormatTest, AFaultInTheDeviceFailsTheForcedSetterAndTheNextCallWorks) {
  CameraFormat faulting = {kYuy2, 320, 240, 16};
  faulting.faults = true;
  ConfiguredCamera camera(UsbCamera({faulting, {BI_RGB, 640, 480, 24}}));
  for (int round = 0; round < 2; ++round) {
    VideoLibrary::Log().Clear();
    EXPECT_EQ(CDSCapture::SetValidFormatForce(320, 240, 15, camera.Config()), 0);
    EXPECT_TRUE(
        Logged(L"<CDSCapture::SetValidFormatForce>,Occured exception when setting format!\n"));
    EXPECT_EQ(camera.Current(), "");
  }
  EXPECT_EQ(CDSCapture::SetValidFormatForce(640, 480, 15, camera.Config()), 1);
  EXPECT_EQ(camera.Current(), "RGB24 640x480");
}

TEST_F(FormatTest, TheGraphGoesIntoTheRunningObjectTable) {
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(graph.Create(CLSID_FilterGraph), S_OK);
  DWORD cookie = 0;
  EXPECT_EQ(CDSCapture::AddGraphToRot(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(CDSCapture::AddGraphToRot(graph.Get(), nullptr), E_POINTER);
  ASSERT_EQ(CDSCapture::AddGraphToRot(graph.Get(), &cookie), S_OK);
  ComPtr<IRunningObjectTable> table;
  ASSERT_EQ(GetRunningObjectTable(0, table.Put()), S_OK);
  ComPtr<IEnumMoniker> running;
  ASSERT_EQ(table->EnumRunning(running.Put()), S_OK);
  const auto count = [&] {
    int found = 0;
    running->Reset();
    for (ComPtr<IMoniker> moniker; running->Next(1, moniker.Put(), nullptr) == S_OK;) ++found;
    return found;
  };
  const int registered = count();
  EXPECT_GE(registered, 1);
  CDSCapture::RemoveGraphFromRot(cookie);
  ASSERT_EQ(table->EnumRunning(running.Put()), S_OK);
  EXPECT_EQ(count(), registered - 1);
}

}  // namespace
