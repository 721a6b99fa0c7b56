// The crossbar router on the crossbars in front of a virtual capture card.

#include "video/capture/video_crossbar.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com_apartment.h"
#include "platform/directshow/graph.h"
#include "tests/support/virtual_camera.h"
#include "tests/video/capture/capture_testing.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using YVideo::CVideoCrossbar;

// The card of `settings` in a graph, with its crossbars connected in front of it.
class Card {
 public:
  explicit Card(CameraSettings settings)
      : cameras_({[&] {
          settings.formats = {{CameraFourCc("YUY2"), 320, 240, 16}};
          settings.analogInput = true;
          return settings;
        }()}) {
    graph_.Create(CLSID_FilterGraph);
    camera_ = BindFirstCamera();
    graph_->AddFilter(camera_.Get(), L"Cap");
  }
  ~Card() {
    graph_->RemoveFilter(camera_.Get());
    camera_.Reset();
    graph_.Reset();
    EXPECT_FALSE(cameras_.AnythingAlive());
  }

  IPin* AnalogInput() const { return DirectShow::GetInPin(camera_.Get(), 0); }
  CameraState& State() { return cameras_.State(0); }

 private:
  ComApartment apartment_;
  VirtualCameras cameras_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> camera_;
};

struct RouteSeen {
  long type;
  std::wstring name;
  bool operator==(const RouteSeen&) const = default;
};

std::vector<RouteSeen> RoutesOf(CVideoCrossbar& router) {
  long count = 0;
  EXPECT_EQ(router.GetInputCount(&count), S_OK);
  std::vector<RouteSeen> routes;
  for (long i = 0; i < count; ++i) {
    RouteSeen route;
    wchar_t name[32] = L"";
    EXPECT_EQ(router.GetInputType(i, &route.type), S_OK);
    EXPECT_EQ(router.GetInputName(i, name, 32), S_OK);
    route.name = name;
    routes.push_back(route);
  }
  return routes;
}

CrossbarSettings OneCrossbar(std::vector<CrossbarInput> inputs) { return {std::move(inputs), -1}; }

TEST(VideoCrossbar, OneCrossbarGivesARouteForEachRoutableVideoInput) {
  CameraSettings settings;
  settings.crossbars = {OneCrossbar({{PhysConn_Video_Tuner, true, 3},
                                     {PhysConn_Video_Composite, true, 4},
                                     {PhysConn_Video_SVideo},
                                     {PhysConn_Audio_Tuner, true, 0},
                                     {PhysConn_Audio_Line, true, 1},
                                     {PhysConn_Video_RGB, false}})};
  Card card(settings);
  HRESULT result = E_UNEXPECTED;
  CVideoCrossbar router(card.AnalogInput(), &result);
  EXPECT_EQ(result, S_OK);
  EXPECT_THAT(RoutesOf(router), ElementsAre(RouteSeen{PhysConn_Video_Tuner, L"Video Tuner"},
                                            RouteSeen{PhysConn_Video_Composite, L"Video Composite"},
                                            RouteSeen{PhysConn_Video_SVideo, L"Video SVideo"}));
  long index = -1;
  EXPECT_EQ(router.GetInputIndex(&index), S_OK);
  EXPECT_EQ(index, 0);

  // The audio goes with the video, output 1 being the audio output.
  EXPECT_EQ(router.SetInputIndex(1), S_OK);
  EXPECT_EQ(card.State().RoutedInput(0, 0), 1);
  EXPECT_EQ(card.State().RoutedInput(0, 1), 4);
  EXPECT_EQ(router.SetInputIndex(2), S_OK);
  EXPECT_EQ(card.State().RoutedInput(0, 0), 2);
  EXPECT_EQ(card.State().RoutedInput(0, 1), 4) << "S-Video has no audio of its own";
  EXPECT_EQ(router.GetInputIndex(&index), S_OK);
  EXPECT_EQ(index, 2);

  EXPECT_EQ(router.SetInputIndex(3), E_FAIL);
  EXPECT_EQ(router.SetInputIndex(-1), E_FAIL);
  long type = 0;
  EXPECT_EQ(router.GetInputType(3, &type), E_FAIL);
  EXPECT_EQ(router.GetInputType(0, nullptr), E_POINTER);
  EXPECT_EQ(router.GetInputName(0, nullptr, 32), E_FAIL);
  EXPECT_EQ(router.GetInputCount(nullptr), E_POINTER);
}

TEST(VideoCrossbar, ChainedCrossbarsGiveTheirRoutesUpstreamStepFirst) {
  CameraSettings settings;
  settings.crossbars = {
      OneCrossbar({{PhysConn_Video_Composite}, {PhysConn_Video_Tuner}}),
      {{{PhysConn_Video_Composite}, {PhysConn_Video_SVideo}, {PhysConn_Video_SVideo}}, 0, 0},
  };
  Card card(settings);
  HRESULT result = E_UNEXPECTED;
  CVideoCrossbar router(card.AnalogInput(), &result);
  EXPECT_EQ(result, S_OK);
  EXPECT_THAT(RoutesOf(router), ElementsAre(RouteSeen{PhysConn_Video_Composite, L"Video Composite"},
                                            RouteSeen{PhysConn_Video_SVideo, L"Video SVideo"},
                                            RouteSeen{PhysConn_Video_SVideo, L"Video SVideo"},
                                            RouteSeen{PhysConn_Video_Tuner, L"Video Tuner"}));

  // The first S-Video route; the upstream crossbar is switched first.
  EXPECT_EQ(router.SetInputIndexByType(PhysConn_Video_SVideo), S_OK);
  std::vector<std::pair<int, long>> switched;
  for (const CameraState::Route& route : card.State().Routes()) {
    switched.emplace_back(route.crossbar, route.input);
  }
  EXPECT_THAT(switched, ElementsAre(std::pair{1, 1L}, std::pair{0, 0L}));
  long index = -1;
  router.GetInputIndex(&index);
  EXPECT_EQ(index, 1);

  EXPECT_EQ(router.SetInputIndex(3), S_OK);
  EXPECT_EQ(card.State().RoutedInput(0, 0), 1);
  EXPECT_EQ(router.SetInputIndexByType(PhysConn_Video_RGB), E_FAIL);
  router.GetInputIndex(&index);
  EXPECT_EQ(index, 3);
}

TEST(VideoCrossbar, APinThatLeadsToNoCrossbarFails) {
  Card card(CameraSettings{});
  HRESULT result = S_OK;
  CVideoCrossbar router(card.AnalogInput(), &result);
  EXPECT_EQ(result, E_FAIL);
  long count = -1;
  EXPECT_EQ(router.GetInputCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(router.SetInputIndexByType(PhysConn_Video_Tuner), E_FAIL);
  CVideoCrossbar nothing(nullptr, &result);
  EXPECT_EQ(result, E_POINTER);
}

TEST(VideoCrossbar, ConnectorNames) {
  struct {
    long type;
    int length;
    const wchar_t* name;
  } const cases[] = {
      {PhysConn_Video_Composite, 6, L"Video"},
      {PhysConn_Video_Composite, 32, L"Video Composite"},
      {PhysConn_Video_VideoEncoder, 32, L"Video Encoder"},
      {14, 32, L"Unknown"},
      {PhysConn_Audio_AudioDecoder, 32, L"Audio Decoder"},
      {PhysConn_Audio_SPDIFDigital, 1, L""},
  };
  for (const auto& test : cases) {
    wchar_t name[32];
    std::fill(std::begin(name), std::end(name), L'#');
    EXPECT_TRUE(CVideoCrossbar::StringFromPinType(name, test.length, test.type));
    EXPECT_STREQ(name, test.name);
  }
  wchar_t name[4] = L"abc";
  EXPECT_FALSE(CVideoCrossbar::StringFromPinType(name, 0, 1));
  EXPECT_FALSE(CVideoCrossbar::StringFromPinType(nullptr, 4, 1));
  EXPECT_STREQ(name, L"abc");
}

}  // namespace
