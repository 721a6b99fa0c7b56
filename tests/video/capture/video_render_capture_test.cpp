/*
 * Tests the renderer CVideoRenderCapture without a camera, first by direct calls and then in a
 * real filter graph. There a PushSource feeds it samples one at a time from the test, and a
 * CallbackSpy records what the renderer hands on. Push returns only when the renderer is done with
 * the sample, so a test that expects it to block pushes from a second thread. The callbacks are
 * not kept alive by their reference counts, so the renderer must let go of them before they are
 * destroyed.
 */
#include "video/capture/video_render_capture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frame/base/lock.h"
#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "platform/directshow/output_pin.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"

namespace YVideo {
namespace {

using DirectShow::MediaType;

MediaType VideoType(DWORD compression, int bitCount, int width, int height) {
  return MediaType::Video(DirectShow::SubtypeOf(compression),
                          MakeBitmapFormat(compression, bitCount, width, height), 666666);
}

MediaType Yuy2(int width, int height) { return VideoType(FourCc("YUY2"), 16, width, height); }

// Keeps what the renderer hands on. Thread-safe; not reference-counted.
class CallbackSpy : public ISampleGrabberCB {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The count starts at 0, since the owner is not counted, so its value is exactly the number of
  // references held by the renderer.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  // The renderer calls this on the thread that delivers the sample, while the test may read the
  // vectors on its own, hence the lock. A call adds to times and lengths but not to firstBytes, so
  // the latter can be shorter.
  HRESULT STDMETHODCALLTYPE SampleCB(double time, IMediaSample* sample) override {
    YBASELIB::YAutoLock guard(&lock);
    times.push_back(time);
    lengths.push_back(sample->GetActualDataLength());
    ++samples;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double time, BYTE* data, long length) override {
    YBASELIB::YAutoLock guard(&lock);
    times.push_back(time);
    lengths.push_back(length);
    firstBytes.push_back(data[0]);
    ++buffers;
    return S_OK;
  }

  std::atomic<ULONG> references = 0;
  std::atomic<int> samples = 0;
  std::atomic<int> buffers = 0;
  YBASELIB::YLock lock;
  std::vector<double> times;
  std::vector<long> lengths;
  std::vector<BYTE> firstBytes;
};

// Holds the streaming thread in its buffer call until the test lets it go, and notes a last
// reference that goes while a call still runs.
class HoldingCallback final : public CallbackSpy {
 public:
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references;
    if (left == 0 && inCall) releasedInCall = true;
    return left;
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double time, BYTE* data, long length) override {
    // Set before entered, so a test woken by the event can rely on the call being marked as
    // running.
    inCall = true;
    entered.Set();
    // The limit keeps a broken test from hanging. When it passes, the call fails without being
    // counted, so buffers stays 0 and the test's count check shows it.
    const bool letGo = leave.Wait(kWaitLimitMs);
    inCall = false;
    return letGo ? CallbackSpy::BufferCB(time, data, length) : E_FAIL;
  }

  static constexpr DWORD kWaitLimitMs = 10000;
  YBASELIB::YEvent entered;
  YBASELIB::YEvent leave;
  std::atomic<bool> inCall = false;
  std::atomic<bool> releasedInCall = false;
};

// A source with one output pin that offers one type; the test pushes its samples.
class PushSource final : public DirectShow::Filter {
 public:
  explicit PushSource(const MediaType& type) : Filter(GUID_NULL), output_(*this, type) {}

  DirectShow::OutputPin& Output() { return output_; }

  // Delivers one sample on the calling thread. Times are in units of 100 ns, so a start of
  // 20'000'000 is second 2.0. The length must fit the pin's buffer; a 160 x 120 picture at 16 bits
  // takes 38400 bytes, far above the lengths used here.
  HRESULT Push(REFERENCE_TIME start, BYTE firstByte, long length) {
    const ComPtr<IMediaSample> sample = output_.GetSample();
    if (!sample) return E_FAIL;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    data[0] = firstByte;
    sample->SetActualDataLength(length);
    REFERENCE_TIME stop = start + 1;
    sample->SetTime(&start, &stop);
    return output_.Deliver(sample.Get());
  }

 private:
  class Pin final : public DirectShow::OutputPin {
   public:
    Pin(Filter& filter, const MediaType& type) : OutputPin(filter, L"Out"), type_(type) {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
      return type.subtype == type_.subtype ? S_OK : S_FALSE;
    }
    // One type is offered, at position 0. The answer for later positions is a success code, so a
    // caller has to compare with S_OK to know that type was filled.
    HRESULT GetMediaType(int position, MediaType* type) override {
      if (position > 0) return VFW_S_NO_MORE_ITEMS;
      return type->Set(type_);
    }

   private:
    const MediaType type_;
  };

  Pin output_;
};

HRESULT Check(const ComPtr<CVideoRenderCapture>& filter, const MediaType& type) {
  return filter->CheckMediaType(&type);
}

HRESULT Accept(const ComPtr<CVideoRenderCapture>& filter, const MediaType& type) {
  return static_cast<ISampleGrabber*>(filter.Get())->SetMediaType(&type);
}

class RenderCaptureTest : public testing::Test {
 protected:
  ComPtr<CVideoRenderCapture> NewFilter() {
    // Written only on failure.
    HRESULT result = S_OK;
    auto filter = ComPtr<CVideoRenderCapture>::Adopt(
        new CVideoRenderCapture(L"Video Render Capture", nullptr, &result));
    EXPECT_EQ(result, S_OK);
    return filter;
  }

  // In a graph without a clock, where samples are due at once.
  static ComPtr<IGraphBuilder> Connect(const ComPtr<PushSource>& source,
                                       const ComPtr<CVideoRenderCapture>& filter) {
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(graph.Create(CLSID_FilterGraph), S_OK);
    EXPECT_EQ(graph->AddFilter(source.Get(), L"Source"), S_OK);
    EXPECT_EQ(graph->AddFilter(filter.Get(), L"Video Render Capture"), S_OK);
    // Connects the two pins with no filter in between, so the renderer's own check decides. Both
    // filters must be in the graph by then.
    EXPECT_EQ(graph->ConnectDirect(&source->Output(), &filter->Input(), nullptr), S_OK);
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    return graph;
  }

  // Members go in reverse order, so COM outlives the library and the spy. The filters are locals
  // of the test body and are gone before any of these, which lets them release spy_ while it
  // exists.
  const ComApartment apartment_;
  const VideoLibrary library_;
  CallbackSpy spy_;
};

TEST_F(RenderCaptureTest, AcceptsConvertibleVideoOfTheAcceptedSize) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  EXPECT_EQ(filter->SetMediaType(static_cast<const AM_MEDIA_TYPE*>(nullptr)), E_POINTER);
  MediaType audio(MEDIATYPE_Audio, GUID_NULL, FORMAT_WaveFormatEx);
  EXPECT_EQ(static_cast<ISampleGrabber*>(filter.Get())->SetMediaType(&audio), E_INVALIDARG);

  // Nothing accepted yet: any size of any format that converts.
  EXPECT_EQ(Check(filter, Yuy2(352, 288)), S_OK);
  EXPECT_EQ(Check(filter, VideoType(BI_RGB, 24, 352, 288)), S_OK);
  // Refused for its format alone, since no size has been accepted yet and the same size passed
  // above.
  EXPECT_EQ(Check(filter, VideoType(FourCc("MJPG"), 24, 352, 288)), E_INVALIDARG);
  EXPECT_EQ(filter->CheckMediaType(&audio), E_INVALIDARG);
  EXPECT_EQ(filter->CheckMediaType(nullptr), E_POINTER);
  MediaType shortBlock = Yuy2(320, 240);
  // The block itself stays whole; only its stated length is one byte too short for the header, and
  // the filter must go by that length. Damaged types give E_FAIL, unsuitable ones E_INVALIDARG.
  shortBlock.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
  EXPECT_EQ(filter->CheckMediaType(&shortBlock), E_FAIL);
  MediaType noBlock(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
  EXPECT_EQ(filter->CheckMediaType(&noBlock), E_FAIL);

  // 320 x 240 accepted: either way up, and no other size.
  MediaType accepted = Yuy2(320, 240);
  accepted.subtype = MEDIASUBTYPE_RGB24;  // The subtype plays no part.
  EXPECT_EQ(static_cast<ISampleGrabber*>(filter.Get())->SetMediaType(&accepted), S_OK);
  EXPECT_EQ(Check(filter, Yuy2(320, -240)), S_OK);
  EXPECT_EQ(Check(filter, Yuy2(352, 288)), E_INVALIDARG);
  // The width matches here, so this one shows that the height is compared as well.
  EXPECT_EQ(Check(filter, Yuy2(320, 288)), E_INVALIDARG);
  EXPECT_TRUE(VideoLibrary::Log().Contains(
      L"CVideoRenderCapture::CheckMediaType,width = 320,height = -240,bitcount = 16"));

  // A side of 0 takes any.
  EXPECT_EQ(Accept(filter, Yuy2(0, 0)), S_OK);
  // This also shows that a later call replaces the earlier size: 352 x 288 was refused under 320 x
  // 240 and now passes.
  EXPECT_EQ(Check(filter, Yuy2(352, 288)), S_OK);
}

TEST_F(RenderCaptureTest, CallbackCannotBeRemovedAndHoldsAReference) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  EXPECT_EQ(filter->SetCallback(&spy_, 1), S_OK);
  EXPECT_EQ(spy_.references, 1u);
  EXPECT_EQ(filter->SetCallback(&spy_, 1), S_OK);
  EXPECT_EQ(spy_.references, 1u);
  // A null callback is an error and not a way to clear, so the former one stays set and counted.
  EXPECT_EQ(filter->SetCallback(nullptr, 1), E_POINTER);
  EXPECT_EQ(spy_.references, 1u);
  EXPECT_EQ(filter->SetOneShot(TRUE), E_NOTIMPL);
  EXPECT_EQ(filter->SetBufferSamples(TRUE), E_NOTIMPL);
  EXPECT_EQ(filter->GetCurrentSample(nullptr), E_NOTIMPL);
  // A renderer without a callback takes every sample and drops it.
  const ComPtr<CVideoRenderCapture> bare = NewFilter();
  EXPECT_EQ(bare->DoRenderSample(nullptr), E_POINTER);
}

TEST_F(RenderCaptureTest, AnswersThroughItsInterfacesAndItsWindow) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  ComPtr<IVideoWindow> window;
  ASSERT_EQ(filter->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(window.Put())), S_OK);
  void* basicVideo = nullptr;
  EXPECT_EQ(filter->QueryInterface(IID_IBasicVideo, &basicVideo), E_NOINTERFACE);
  EXPECT_TRUE(ComPtr<IBaseFilter>(filter.Get()).As<ISampleGrabber>());
  EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IUnknown, nullptr), E_POINTER);
  CLSID classId = {};
  filter->GetClassID(&classId);
  EXPECT_EQ(classId, CLSID_VideoRenderCapture);

  const HWND handle = filter->Window().Window();
  ASSERT_TRUE(IsWindow(handle));
  wchar_t className[64] = L"";
  GetClassNameW(handle, className, 64);
  EXPECT_STREQ(className, L"TextRendererBaseClass");
  EXPECT_EQ(GetClassLongW(handle, GCL_STYLE), 0x1003u);
  EXPECT_EQ(GetWindowLongW(handle, GWL_STYLE) & 0x02CF0000, 0x02CF0000);

  EXPECT_EQ(window->SetWindowPosition(10, 20, 200, 100), S_OK);
  long left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(window->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ(std::vector<long>({left, top, width, height}), std::vector<long>({10, 20, 200, 100}));
  EXPECT_EQ(window->put_Visible(OATRUE), S_OK);
  // Closing hides the window; only the filter ends it.
  SendMessageW(handle, WM_CLOSE, 0, 0);
  // Starts out as the wrong answer, so a get_Visible that wrote nothing would fail the check.
  long visible = OATRUE;
  window->get_Visible(&visible);
  EXPECT_EQ(visible, OAFALSE);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_GE(g_cTemplates, 1);
  EXPECT_STREQ(g_Templates[0].name, L"Video Renderer Capture");
}

TEST_F(RenderCaptureTest, HandsEverySampleOfAConnectionToTheCallback) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  Accept(filter, Yuy2(0, 0));
  auto source = ComPtr<PushSource>::Adopt(new PushSource(Yuy2(160, 120)));
  const ComPtr<IGraphBuilder> graph = Connect(source, filter);

  // The connection replaces the accepted type.
  MediaType connected;
  ASSERT_EQ(filter->GetConnectedMediaType(connected.Put()), S_OK);
  EXPECT_EQ(connected.subtype, MEDIASUBTYPE_YUY2);
  ASSERT_TRUE(DirectShow::VideoInfoOf(connected));
  EXPECT_EQ(DirectShow::VideoInfoOf(connected)->bmiHeader.biWidth, 160);

  filter->SetCallback(&spy_, DirectShow::kCallBufferCB);
  const auto control = graph.As<IMediaControl>();
  // Run may answer S_FALSE while the renderer still waits for its first sample, so any success
  // code will do.
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  EXPECT_EQ(source->Push(20'000'000, 7, 1000), S_OK);
  EXPECT_EQ(source->Push(25'000'000, 8, 2000), S_OK);
  filter->SetCallback(&spy_, DirectShow::kCallSampleCB);
  EXPECT_EQ(source->Push(30'000'000, 9, 3000), S_OK);
  control->Stop();

  YBASELIB::YAutoLock guard(&spy_.lock);
  EXPECT_EQ(spy_.buffers, 2);
  EXPECT_EQ(spy_.samples, 1);
  // Start times arrive as seconds: 25'000'000 units of 100 ns make 2.5.
  EXPECT_EQ(spy_.times, std::vector<double>({2.0, 2.5, 3.0}));
  EXPECT_EQ(spy_.lengths, std::vector<long>({1000, 2000, 3000}));
  // The third sample went to SampleCB, which records no first byte.
  EXPECT_EQ(spy_.firstBytes, std::vector<BYTE>({7, 8}));
  graph->RemoveFilter(filter.Get());
  graph->RemoveFilter(source.Get());
}

// BufferCB is held open on one thread while the callback is replaced on another. The filter's own
// reference goes at once, and a second one, taken for the call, has to last until BufferCB
// returns.
TEST_F(RenderCaptureTest, ACallbackReplacedInTheMiddleOfItsCallLivesUntilTheCallEnds) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  auto source = ComPtr<PushSource>::Adopt(new PushSource(Yuy2(160, 120)));
  const ComPtr<IGraphBuilder> graph = Connect(source, filter);
  // Destroyed before the filter, as it is declared later, so the filter must have dropped it by
  // then.
  HoldingCallback held;
  filter->SetCallback(&held, DirectShow::kCallBufferCB);
  const auto control = graph.As<IMediaControl>();
  ASSERT_TRUE(SUCCEEDED(control->Run()));

  // A thread of its own, as Push does not return until leave is set.
  std::thread pusher([&] { source->Push(0, 1, 100); });
  EXPECT_TRUE(held.entered.Wait(HoldingCallback::kWaitLimitMs));
  // This must not wait for the running call. If it did, leave would come too late: BufferCB would
  // run into its limit and fail, and buffers would be 0 below.
  EXPECT_EQ(filter->SetCallback(&spy_, DirectShow::kCallBufferCB), S_OK);
  EXPECT_EQ(held.references, 1u) << "the call in progress holds its callback";
  held.leave.Set();
  pusher.join();
  EXPECT_FALSE(held.releasedInCall);
  EXPECT_EQ(held.references, 0u);
  EXPECT_EQ(held.buffers, 1);

  EXPECT_EQ(source->Push(10'000'000, 2, 100), S_OK);
  EXPECT_EQ(spy_.buffers, 1);
  control->Stop();
  graph->RemoveFilter(filter.Get());
  graph->RemoveFilter(source.Get());
}

TEST_F(RenderCaptureTest, ShowsTheFirstSampleWhilePausedAndHoldsIt) {
  const ComPtr<CVideoRenderCapture> filter = NewFilter();
  auto source = ComPtr<PushSource>::Adopt(new PushSource(Yuy2(160, 120)));
  const ComPtr<IGraphBuilder> graph = Connect(source, filter);
  filter->SetCallback(&spy_, DirectShow::kCallBufferCB);
  const auto control = graph.As<IMediaControl>();
  control->Pause();

  // E_PENDING stands for a Push that has not returned; the thread overwrites it with the result.
  std::atomic<HRESULT> pushed = E_PENDING;
  std::thread pusher([&] { pushed = source->Push(0, 1, 100); });
  EXPECT_TRUE(WaitUntil([&] { return spy_.buffers == 1; }));
  // By now the picture has been shown. The delay gives Push time to return, had the renderer not
  // held the sample.
  Sleep(50);
  EXPECT_EQ(pushed, E_PENDING);  // Held while paused.
  control->Run();
  pusher.join();
  EXPECT_EQ(pushed, S_OK);
  EXPECT_EQ(spy_.buffers, 2);  // Shown on arrival, and rendered when the graph ran.
  control->Stop();
  graph->RemoveFilter(filter.Get());
  graph->RemoveFilter(source.Get());
}

}  // namespace
}  // namespace YVideo
