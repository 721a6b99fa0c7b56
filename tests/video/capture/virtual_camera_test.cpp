// The virtual camera on its own, through the system's capture graph builder and sample grabber, so
// that the driver's tests stand on a camera that behaves like a device.

#include "tests/support/virtual_camera.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com_apartment.h"
#include "platform/com_ptr.h"
#include "platform/directshow/graph.h"
#include "platform/directshow/interfaces.h"
#include "tests/support/camera_pictures.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"
#include "tests/video/capture/capture_testing.h"
#include "video/capture/video_render_capture.h"

namespace {

using testing::Ge;

struct Frames : ISampleGrabberCB {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_ISampleGrabberCB) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE* data, long length) override {
    if (count == 0) first.assign(data, data + length);
    ++count;
    return S_OK;
  }
  std::atomic<int> count = 0;
  std::vector<uint8_t> first;
};

TEST(VirtualCamera, StreamsThroughTheSystemsGraph) {
  ComApartment apartment;
  VirtualCameras cameras(
      {UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}, {BI_RGB, 160, 120, 24, 100'000}})});
  {
    ComPtr<IBaseFilter> camera = BindFirstCamera();
    ASSERT_TRUE(camera);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(graph.Create(CLSID_FilterGraph), S_OK);
    ASSERT_EQ(graph->AddFilter(camera.Get(), L"Cap"), S_OK);
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(builder.Create(CLSID_CaptureGraphBuilder2), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);

    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(),
                                     IID_IAMStreamConfig, config.PutVoid()),
              S_OK);
    ComPtr<IAMVideoProcAmp> procAmp;
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(),
                                     IID_IAMVideoProcAmp, procAmp.PutVoid()),
              S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
    ASSERT_EQ(config->GetStreamCaps(1, &type, caps), S_OK);
    ASSERT_EQ(config->SetFormat(type), S_OK);
    DirectShow::DeleteType(type);

    ComPtr<IPin> output;
    ASSERT_EQ(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                               TRUE, 0, output.Put()),
              S_OK);
    ComPtr<ISampleGrabber> grabber;
    ASSERT_EQ(grabber.Create(CLSID_SampleGrabber), S_OK);
    const ComPtr<IBaseFilter> grabberFilter = grabber.As<IBaseFilter>();
    ASSERT_EQ(graph->AddFilter(grabberFilter.Get(), L"Grabber"), S_OK);
    ASSERT_EQ(output->Connect(DirectShow::GetInPin(grabberFilter.Get(), 0), nullptr), S_OK);
    Frames frames;
    grabber->SetCallback(&frames, DirectShow::kCallBufferCB);

    const ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    EXPECT_TRUE(WaitUntil([&] { return frames.count >= 3; }));
    control->Stop();
    ASSERT_THAT(frames.first.size(), Ge(160u * 120 * 3));
    EXPECT_EQ(WrongCornersRgb(frames.first, 160, 120), "");
  }
  EXPECT_FALSE(cameras.AnythingAlive());
}

// The graph pauses its renderers before their sources. A paused renderer holds the frame that was
// on its way, and with it the camera's streaming thread, so the camera must not wait for that
// thread when it pauses; it may when it stops, after the renderer has.
TEST(VirtualCamera, PausesWhileAPausedRendererHoldsItsFrame) {
  ComApartment apartment;
  const VideoLibrary library;
  VirtualCameras cameras({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})});
  {
    const ComPtr<IBaseFilter> camera = BindFirstCamera();
    ASSERT_TRUE(camera);
    HRESULT created = S_OK;
    const auto renderer = ComPtr<YVideo::CVideoRenderCapture>::Adopt(
        new YVideo::CVideoRenderCapture(L"Video Render Capture", nullptr, &created));
    ASSERT_EQ(created, S_OK);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(graph.Create(CLSID_FilterGraph), S_OK);
    ASSERT_EQ(graph->AddFilter(camera.Get(), L"Cap"), S_OK);
    ASSERT_EQ(graph->AddFilter(renderer.Get(), L"Video Render Capture"), S_OK);
    ASSERT_EQ(
        graph->ConnectDirect(DirectShow::GetOutPin(camera.Get(), 0), &renderer->Input(), nullptr),
        S_OK);
    Frames frames;
    renderer->SetCallback(&frames, DirectShow::kCallBufferCB);
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    const ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(WaitUntil([&] { return frames.count >= 2; }));

    // The renderer shows the next frame while paused and keeps it.
    ASSERT_EQ(renderer->Pause(), S_OK);
    const int shown = frames.count;
    ASSERT_TRUE(WaitUntil([&] { return frames.count > shown; }));
    std::atomic<bool> paused = false;
    std::thread pausing([&] {
      camera->Pause();
      paused = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return paused.load(); }));
    // Letting the frame go ends the wait either way.
    renderer->Stop();
    pausing.join();
    control->Stop();
  }
  EXPECT_FALSE(cameras.AnythingAlive());
}

// The graph's filter mapper looks for intermediate filters through the device enumerator, so the
// system's own categories must stay visible beside the cameras.
TEST(VirtualCamera, TheDeviceEnumeratorKeepsTheSystemsCategories) {
  ComApartment apartment;
  VirtualCameras cameras({UsbCamera({{CameraFourCc("YUY2"), 320, 240, 16}})});
  ComPtr<ICreateDevEnum> devices;
  ASSERT_EQ(devices.Create(CLSID_SystemDeviceEnum), S_OK);
  const auto count = [&](REFCLSID category) {
    ComPtr<IEnumMoniker> found;
    if (devices->CreateClassEnumerator(category, found.Put(), 0) != S_OK || !found) return -1;
    int monikers = 0;
    for (ComPtr<IMoniker> moniker; found->Next(1, moniker.Put(), nullptr) == S_OK;) ++monikers;
    return monikers;
  };
  EXPECT_EQ(count(CLSID_VideoInputDeviceCategory), 1);
  EXPECT_GT(count(CLSID_LegacyAmFilterCategory), 0);
  EXPECT_GT(count(CLSID_ActiveMovieCategories), 0);
}

}  // namespace
