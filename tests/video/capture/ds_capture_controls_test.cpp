// Picture controls, video standards and analog inputs, as they reach the virtual camera.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/com_apartment.h"
#include "tests/support/video_library.h"
#include "tests/support/virtual_camera.h"
#include "tests/video/capture/capture_testing.h"
#include "video/capture/ds_capture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using YVideo::CDSCapture;

bool Logged(const std::wstring& piece) { return VideoLibrary::Log().Contains(piece); }

constexpr CameraFormat kYuy2 = {CameraFourCc("YUY2"), 320, 240, 16};

// A camera with those ranges of brightness and contrast, and nothing else.
CameraSettings WithRanges(CameraControl brightness, CameraControl contrast) {
  CameraSettings camera = UsbCamera({kYuy2});
  camera.controls = {{VideoProcAmp_Brightness, brightness}, {VideoProcAmp_Contrast, contrast}};
  return camera;
}

class ControlsTest : public testing::Test {
 protected:
  void Start(std::vector<CameraSettings> cameraList,
             const CaptureParams& params = Request(320, 240)) {
    cameras_.emplace(std::move(cameraList));
    ASSERT_EQ(driver_.StartCapture(&params, &sink_), 1);
  }
  CameraState& Camera() { return cameras_->State(0); }

  ComApartment apartment_;
  VideoLibrary library_;
  std::optional<VirtualCameras> cameras_;
  FrameSink sink_;
  CDSCapture driver_;
};

TEST_F(ControlsTest, ColourPercentagesMapOntoTheDevicesRange) {
  Start({WithRanges({-10, 10, 1, 3, 0}, {0, 255, 1, 128, 84})});
  struct {
    int percent;
    long value;
  } const brightness[] = {{50, 0}, {0, -10}, {100, 10}};
  for (const auto& test : brightness) {
    EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorBrightness, test.percent), 1);
    EXPECT_EQ(Camera().ControlValue(VideoProcAmp_Brightness), test.value) << test.percent;
  }
  const size_t calls = Camera().ControlsSet().size();
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorBrightness, 101), 0);
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorBrightness, -1), 0);
  EXPECT_EQ(Camera().ControlsSet().size(), calls) << "the device was not touched";

  int percent = -1;
  EXPECT_EQ(driver_.GetVideoColor(YVideo::kVideoColorContrast, &percent), 1);
  EXPECT_EQ(percent, 32);
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorContrast, 33), 1);
  EXPECT_EQ(Camera().ControlValue(VideoProcAmp_Contrast), 84);
  EXPECT_EQ(Camera().ControlsSet().back().flags, VideoProcAmp_Flags_Manual);

  percent = -1;
  EXPECT_EQ(driver_.GetVideoColor(6, &percent), 0);
  EXPECT_EQ(percent, -1);
}

TEST_F(ControlsTest, ResetGivesTheFourControlsTheirDefaults) {
  CameraSettings camera = UsbCamera({kYuy2});
  for (auto& [property, control] : camera.controls) control = {0, 100, 1, 40 + property, 7};
  Start({camera});
  EXPECT_EQ(driver_.SetVideoColor(0, 200), 0);
  EXPECT_THAT(Camera().ControlsSet(), IsEmpty());
  EXPECT_EQ(driver_.SetVideoColor(0, 100), 1);
  std::vector<long> set;
  for (const CameraState::ControlSet& call : Camera().ControlsSet()) {
    set.push_back(call.property);
    EXPECT_EQ(call.value, 40 + call.property);
  }
  EXPECT_THAT(set, ElementsAre(VideoProcAmp_Brightness, VideoProcAmp_Hue, VideoProcAmp_Contrast,
                               VideoProcAmp_Saturation));
  EXPECT_EQ(Camera().ControlValue(VideoProcAmp_Gamma), 7);

  EXPECT_EQ(driver_.ResetProperty(), 1);
  EXPECT_EQ(Camera().ControlsSet().back().flags, VideoProcAmp_Flags_Auto);
}

TEST_F(ControlsTest, ControlsWithoutAPercentageFail) {
  CameraControl unreadable;
  unreadable.rangeResult = E_FAIL;
  Start({WithRanges({5, 5, 1, 5, 5}, unreadable)});
  int percent = -1;
  EXPECT_EQ(driver_.GetVideoColor(YVideo::kVideoColorBrightness, &percent), 0) << "empty range";
  EXPECT_EQ(driver_.GetVideoColor(YVideo::kVideoColorContrast, &percent), 0) << "no range";
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorContrast, 50), 0);
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorHue, 50), 0) << "no such control";
  EXPECT_EQ(percent, -1);
}

TEST_F(ControlsTest, ADeviceWithoutControlsOrADriverThatIsNotStarted) {
  CDSCapture idle;
  int value = -1;
  EXPECT_EQ(idle.SetVideoColor(1, 50), 0);
  EXPECT_EQ(idle.GetVideoColor(1, &value), 0);
  EXPECT_EQ(idle.GetVideoStandard(&value), 0);
  EXPECT_EQ(value, 0);
  CameraSettings camera = UsbCamera({kYuy2});
  camera.procAmp = false;
  Start({camera});
  EXPECT_EQ(driver_.SetVideoColor(1, 50), 0);
  EXPECT_TRUE(Logged(L"<CDSCapture::SetVideoColor>,Find IAMVideoProcAmp Interface failed!\n"));
  EXPECT_TRUE(Logged(
      L"<CDSCapture::FindInterface>,Failed to Find IID_IAMVideoProcAmp Interface In Capture Pin: "
      L"Preview Video Pin!\n"));
}

TEST_F(ControlsTest, StandardsOfferTheirGroupUntilTheDecoderTakesOne) {
  CameraSettings camera = UsbCamera({kYuy2});
  camera.analogDecoder = true;
  camera.acceptedStandards = AnalogVideo_PAL_I;
  Start({camera});
  EXPECT_EQ(driver_.SetVideoStandard(kStandardPal), 1);
  EXPECT_THAT(Camera().TvFormatsOffered(), ElementsAre(0x10, 0x20, 0x40, 0x80, 0x100));
  int standard = 0;
  EXPECT_EQ(driver_.GetVideoStandard(&standard), 1);
  EXPECT_EQ(standard, kStandardPal);

  EXPECT_EQ(driver_.SetVideoStandard(kStandardNtsc), 0);
  EXPECT_EQ(driver_.SetVideoStandard(4), 0);
  EXPECT_EQ(Camera().TvFormatsOffered().size(), 8u) << "4 offers nothing";
}

TEST_F(ControlsTest, StandardsAsTheDecoderReportsThem) {
  struct {
    long format;
    int standard;
    int result;
  } const cases[] = {
      {AnalogVideo_NTSC_M | AnalogVideo_PAL_B, kStandardNtsc, 1},
      {AnalogVideo_PAL_60, kStandardPal, 1},
      {AnalogVideo_SECAM_L1, kStandardSecam, 1},
      {0x100000, 0, 0},
  };
  std::vector<CameraSettings> list;
  for (const auto& test : cases) {
    CameraSettings camera = UsbCamera({kYuy2});
    camera.analogDecoder = true;
    camera.tvFormat = test.format;
    list.push_back(camera);
  }
  cameras_.emplace(list);
  for (size_t i = 0; i < std::size(cases); ++i) {
    CDSCapture driver;
    const CaptureParams params = Request(320, 240, static_cast<int>(i));
    ASSERT_EQ(driver.StartCapture(&params, &sink_), 1);
    int standard = -1;
    EXPECT_EQ(driver.GetVideoStandard(&standard), cases[i].result) << i;
    EXPECT_EQ(standard, cases[i].standard) << i;
  }
}

TEST_F(ControlsTest, ADecoderThatFaultsFailsTheStandardAndTheDriverGoesOn) {
  CameraSettings camera = UsbCamera({kYuy2});
  camera.analogDecoder = true;
  camera.acceptedStandards = AnalogVideo_SECAM_B;
  camera.faultOnTvFormat = true;
  Start({camera});
  EXPECT_EQ(driver_.SetVideoStandard(kStandardSecam), 0);
  EXPECT_EQ(driver_.SetVideoStandard(kStandardPal), 0);
  EXPECT_THAT(Camera().TvFormatsOffered(), ElementsAre(AnalogVideo_SECAM_B, AnalogVideo_PAL_B));
  EXPECT_EQ(driver_.SetVideoColor(YVideo::kVideoColorBrightness, 100), 1);
  EXPECT_TRUE(sink_.WaitForMore(2));
}

// A capture card: two crossbars, the upstream one with Composite and S-Video feeding input 0 of
// the one in front of the device, which also has a Tuner and its audio.
CameraSettings CaptureCard() {
  CameraSettings camera = UsbCamera({kYuy2});
  camera.analogInput = true;
  camera.crossbars = {
      {{{PhysConn_Video_Composite},
        {PhysConn_Video_Tuner, true, 2},
        {PhysConn_Audio_Tuner, true, 1}},
       -1},
      {{{PhysConn_Video_Composite}, {PhysConn_Video_SVideo}}, 0, 0},
  };
  return camera;
}

TEST_F(ControlsTest, InputsOfTwoChainedCrossbars) {
  Start({CaptureCard()}, Request(320, 240, 0, 2));
  EXPECT_EQ(driver_.GetInputCount(), 3);
  EXPECT_TRUE(Logged(L"<CDSCapture::BuildVideoInput>,found input count = 3.\n"));
  // The start routed input 2: the tuner, with its audio.
  EXPECT_EQ(Camera().RoutedInput(0, 0), 1);
  EXPECT_EQ(Camera().RoutedInput(0, 1), 2);
  EXPECT_EQ(driver_.GetInputIndex(), 2);
  EXPECT_EQ(driver_.GetInputType(), PhysConn_Video_Tuner);

  const std::pair<std::wstring, int> names[] = {{L"Video Composite", PhysConn_Video_Composite},
                                                {L"Video SVideo", PhysConn_Video_SVideo},
                                                {L"Video Tuner", PhysConn_Video_Tuner}};
  for (int index = 0; index < 3; ++index) {
    wchar_t name[32] = L"";
    int type = 0;
    EXPECT_EQ(driver_.GetInputName(index, name, 32, &type),
              static_cast<int>(names[index].first.size()));
    EXPECT_EQ(name, names[index].first);
    EXPECT_EQ(type, names[index].second);
  }
  wchar_t name[32] = L"";
  int type = 0;
  EXPECT_EQ(driver_.GetInputName(3, name, 32, &type), 0);
  EXPECT_EQ(driver_.GetInputName(-1, name, 32, &type), 0);

  EXPECT_EQ(driver_.SetInputIndex(1), 1);
  EXPECT_EQ(Camera().RoutedInput(1, 0), 1) << "upstream: S-Video";
  EXPECT_EQ(Camera().RoutedInput(0, 0), 0) << "downstream: the upstream crossbar";
  EXPECT_TRUE(Logged(L"Set Input Index 1 Succeeded, hr = 00000000.\n"));
  for (const int wrong : {3, -1}) {
    EXPECT_EQ(driver_.SetInputIndex(wrong), 0);
    EXPECT_TRUE(Logged(L"Set Input Index " + std::to_wstring(wrong) + L" Failed,invalid param.\n"));
  }
  EXPECT_EQ(driver_.GetInputIndex(), 1);

  EXPECT_EQ(driver_.SetInputType(PhysConn_Video_Composite), 1);
  EXPECT_EQ(Camera().RoutedInput(1, 0), 0);
  EXPECT_EQ(driver_.GetInputIndex(), 0);
  EXPECT_EQ(driver_.SetInputType(PhysConn_Video_RGB), 0);
  EXPECT_TRUE(Logged(L"Set Input Type 4 Failed, hr = 80004005.\n"));

  // Another input through SetParam routes without building the graph again.
  const size_t formats = Camera().FormatsSet().size();
  const CaptureParams params = Request(320, 240, 0, 2);
  EXPECT_EQ(driver_.SetParam(&params), 1);
  EXPECT_EQ(Camera().RoutedInput(0, 0), 1);
  EXPECT_EQ(Camera().FormatsSet().size(), formats);
  EXPECT_TRUE(sink_.WaitForMore(2));
}

TEST_F(ControlsTest, NoCrossbarMeansNoInputs) {
  CameraSettings unconnected = UsbCamera({kYuy2});
  unconnected.analogInput = true;
  Start({unconnected});
  EXPECT_TRUE(Logged(L"<CDSCapture::BuildVideoInput>,Create crossbar failed!\n"));
  EXPECT_EQ(driver_.GetInputCount(), 0);
  EXPECT_EQ(driver_.SetInputIndex(0), 0);
  EXPECT_EQ(driver_.SetInputType(PhysConn_Video_Tuner), 0);
  driver_.ShowCrossBar(nullptr);
  EXPECT_TRUE(Logged(L"<CDSCapture::ShowCrossBar>,Find IAMCrossbar interface failed!\n"));

  CDSCapture plain;
  EXPECT_EQ(plain.SetInputType(PhysConn_Video_Tuner), 0);
  EXPECT_TRUE(Logged(L"Set Input Type 1 Failed,Not Found CrossBar.\n"));
  EXPECT_EQ(plain.GetInputIndex(), 0);
  EXPECT_EQ(plain.GetInputType(), 0);
}

}  // namespace
