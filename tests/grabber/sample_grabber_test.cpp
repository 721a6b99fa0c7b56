// The sample grabber, and the filter layer under it, between two filters that the test drives.

#include "grabber/sample_grabber.h"

#include <gmock/gmock.h>
#include <mmreg.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "platform/directshow/graph.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_thread.h"

namespace {

using namespace DirectShow;
using testing::ElementsAre;
using testing::IsEmpty;
using ZaMedia::CSampleGrabber;

// Exactly the length of "sixteen letters!", so that text fills a buffer to its last byte.
constexpr LONG kSampleBytes = 16;

// Mono at 8000 Hz with 2 bytes a sample, or 16000 bytes a second. The arguments make variants that
// a filter asking for plain PCM must refuse.
MediaType Pcm(WORD tag = WAVE_FORMAT_PCM, WORD extraBytes = 0) {
  return MediaType::Audio({tag, 1, 8000, 16000, 2, 16, extraBytes});
}

// Goes by the sample's actual length, not by the size of its buffer.
std::string TextOf(IMediaSample* sample) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  return {data, data + sample->GetActualDataLength()};
}

// The upstream end: offers its media types and sends text as if it were sound.
struct Source : Filter {
  Source() : Filter(GUID_NULL) {}

  struct Out : OutputPin {
    explicit Out(Filter& filter) : OutputPin(filter, L"Out") {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE&) override { return S_OK; }
    // The grabber must pass over the first.
    HRESULT GetMediaType(int position, MediaType* type) override {
      if (position > 1) return VFW_S_NO_MORE_ITEMS;
      return type->Set(position == 0 ? Pcm(WAVE_FORMAT_IEEE_FLOAT) : Pcm());
    }
    // With a single buffer, a sample that is still held makes the next request wait.
    ALLOCATOR_PROPERTIES BufferNeeds() override { return {1, kSampleBytes, 1, 0}; }
  } out{*this};

  // A negative start leaves the sample without a time.
  HRESULT Send(const std::string& text, REFERENCE_TIME start) {
    // Comes back empty when the allocator hands out no buffer. The text must be no longer than
    // kSampleBytes.
    const ComPtr<IMediaSample> sample = out.GetSample();
    BYTE* data = nullptr;
    if (!sample || FAILED(sample->GetPointer(&data))) return E_FAIL;
    std::memcpy(data, text.data(), text.size());
    sample->SetActualDataLength(text.size());
    // Each timed sample lasts a quarter of a second.
    REFERENCE_TIME stop = start + kUnitsPerSecond / 4;
    if (start >= 0) sample->SetTime(&start, &stop);
    return out.Deliver(sample.Get());
  }
};

// The downstream end: notes each sample's text and start, and the end of the stream, in order of
// arrival.
struct Sink : Filter {
  Sink() : Filter(GUID_NULL) {}

  struct In : InputPin {
    explicit In(Filter& filter) : InputPin(filter, L"In") {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE&) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override {
      // Refusing a foreign allocator forces the grabber to copy into this pin's own buffers.
      if (insistsOnOwnAllocator && allocator != Allocator()) return E_FAIL;
      return InputPin::NotifyAllocator(allocator, readOnly);
    }
    HRESULT STDMETHODCALLTYPE EndOfStream() override {
      seen.push_back("end");
      return S_OK;
    }
    HRESULT OnSample(IMediaSample* sample) override {
      // Keeps -1 when the sample carries no time, so such a sample is noted as "at -1".
      REFERENCE_TIME start = -1;
      REFERENCE_TIME stop = -1;
      sample->GetTime(&start, &stop);
      seen.push_back(TextOf(sample) + " at " + std::to_string(start));
      return S_OK;
    }

    bool insistsOnOwnAllocator = false;
    std::vector<std::string> seen;
  } in{*this};
};

// Records what the grabber shows it. The prefix "sample" tells the two entry points apart, and the
// result decides whether the grabber passes the sample on.
struct Callback : ComObject<ISampleGrabberCB> {
  HRESULT STDMETHODCALLTYPE SampleCB(double seconds, IMediaSample* sample) override {
    return Record("sample " + TextOf(sample), seconds);
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double seconds, BYTE* data, LONG length) override {
    // Kept only to compare where the data lay.
    lastData = data;
    return Record({data, data + length}, seconds);
  }
  HRESULT Record(const std::string& text, double seconds) {
    texts.push_back(text);
    times.push_back(seconds);
    return result;
  }
  void* FindInterface(REFIID) override { return nullptr; }

  HRESULT result = S_OK;
  BYTE* lastData = nullptr;
  std::vector<std::string> texts;
  std::vector<double> times;
};

// Puts source, grabber and sink into one graph without connecting them, so a test can still change
// settings that a connection fixes.
class SampleGrabber : public testing::Test {
 protected:
  SampleGrabber() {
    graph.Create(CLSID_FilterGraph);
    graph->AddFilter(source.Get(), L"source");
    graph->AddFilter(grabber.Get(), L"grabber");
    graph->AddFilter(sink.Get(), L"sink");
    const MediaType accepted(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    grabber->SetAcceptedMediaType(&accepted);
    grabber->SetCallback(callback.Get(), kCallBufferCB);
  }
  // Filters must be stopped before the graph lets go of them.
  ~SampleGrabber() override { graph.As<IMediaControl>()->Stop(); }

  // Upstream is connected first, because the grabber's output has no types to offer until then.
  // Pausing is enough to let samples through.
  void ConnectAndPause() {
    ASSERT_EQ(ConnectFilters(graph.Get(), source.Get(), grabber.Get()), S_OK);
    ASSERT_EQ(ConnectFilters(graph.Get(), grabber.Get(), sink.Get()), S_OK);
    ASSERT_EQ(graph.As<IMediaControl>()->Pause(), S_OK);
  }

  // Declared first and so destroyed last: the COM pointers below must be released before the
  // apartment goes.
  ComApartment apartment;
  const ComPtr<Callback> callback = MakeCom<Callback>();
  const ComPtr<Source> source = MakeCom<Source>();
  const ComPtr<CSampleGrabber> grabber = MakeCom<CSampleGrabber>();
  const ComPtr<Sink> sink = MakeCom<Sink>();
  ComPtr<IGraphBuilder> graph;
};

TEST_F(SampleGrabber, AcceptsWhatItsAcceptedTypeAllows) {
  const MediaType any;
  const MediaType anyAudio(MEDIATYPE_Audio, GUID_NULL);
  const MediaType wave(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
  const MediaType bitmap(MEDIATYPE_Video, MEDIASUBTYPE_RGB32, FORMAT_VideoInfo);
  const BITMAPINFOHEADER header = MakeBitmapFormat(BI_RGB, 24, 8, 8);
  MediaType shortBlock = Pcm();
  // Claims 8 bytes of format, fewer than the 18 of a WAVEFORMATEX.
  shortBlock.cbFormat = 8;

  // Each row sets the accepted type and then offers another. An empty part of the accepted type
  // allows anything, but once a format type is named the offer's format block is examined too. In
  // the last two rows RGB32 is asked for, and the offer that fits is RGB24.
  const struct {
    const char* what;
    MediaType accepted;
    MediaType offered;
    bool fits;
  } cases[] = {
      {"nothing asked", any, Pcm(WAVE_FORMAT_IEEE_FLOAT), true},
      {"only the major type asked", anyAudio, Pcm(WAVE_FORMAT_IEEE_FLOAT), true},
      {"another major type", anyAudio, bitmap, false},
      {"another format type", wave, anyAudio, false},
      {"PCM", wave, Pcm(), true},
      {"floats", wave, Pcm(WAVE_FORMAT_IEEE_FLOAT), false},
      {"an extension", wave, Pcm(WAVE_FORMAT_PCM, 22), false},
      {"no format block", wave, wave, false},
      {"a short format block", wave, shortBlock, false},
      {"RGB24", bitmap, MediaType::Video(MEDIASUBTYPE_RGB24, header, 0), true},
      {"RGB32", bitmap, MediaType::Video(MEDIASUBTYPE_RGB32, header, 0), false},
  };
  for (const auto& c : cases) {
    grabber->SetAcceptedMediaType(&c.accepted);
    EXPECT_EQ(grabber->CheckInputType(&c.offered), c.fits ? S_OK : VFW_E_INVALID_MEDIA_TYPE)
        << c.what;
  }
}

// The callback gets times in the file, while the sink gets the sample's own, counted from the
// segment's start.
TEST_F(SampleGrabber, ShowsEachSampleWithItsTimeInTheFileAndPassesItOn) {
  MediaType connected;
  EXPECT_EQ(grabber->GetConnectedMediaType(connected.Put()), VFW_E_NOT_CONNECTED);
  ASSERT_NO_FATAL_FAILURE(ConnectAndPause());
  EXPECT_EQ(grabber->GetConnectedMediaType(connected.Put()), S_OK);
  EXPECT_TRUE(Matches(connected, Pcm()));
  // One allocator serves both connections, so samples pass through without being copied.
  EXPECT_EQ(sink->in.Allocator(), source->out.Allocator());

  // With the segment at 10 s, the sample at 0.5 is shown at 10.5. The untimed one takes the end of
  // its predecessor, 10.75, and the third, at 0, is shown at 10.
  source->out.Peer()->NewSegment(10 * kUnitsPerSecond, 20 * kUnitsPerSecond, 1);
  EXPECT_EQ(sink->in.SegmentStart(), 10 * kUnitsPerSecond);
  EXPECT_EQ(source->Send("timed", kUnitsPerSecond / 2), S_OK);
  EXPECT_EQ(source->Send("untimed", -1), S_OK);
  grabber->SetCallback(callback.Get(), kCallSampleCB);
  // Any result is handed back to the source; this one also keeps the sample from the sink.
  callback->result = S_FALSE;
  EXPECT_EQ(source->Send("withheld", 0), S_FALSE);
  grabber->SetCallback(nullptr, kCallBufferCB);
  EXPECT_EQ(source->Send("unseen", 7), S_OK);
  source->out.Peer()->EndOfStream();

  EXPECT_THAT(callback->texts, ElementsAre("timed", "untimed", "sample withheld"));
  EXPECT_THAT(callback->times, ElementsAre(10.5, 10.75, 10));
  EXPECT_THAT(sink->in.seen,
              ElementsAre("timed at 5000000", "untimed at -1", "unseen at 7", "end"));
}

// A refused sample must reach neither the callback nor the sink.
TEST_F(SampleGrabber, RefusesSamplesWhileItFlushesOrIsStopped) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndPause());
  source->out.Peer()->BeginFlush();
  // The flush has passed through the grabber to the pin behind it.
  EXPECT_EQ(sink->in.CheckStreaming(), S_FALSE);
  EXPECT_EQ(source->Send("flushed", 0), S_FALSE);
  source->out.Peer()->EndFlush();
  EXPECT_EQ(source->Send("after", 0), S_OK);

  // Taken while buffers are still to be had, so that it can be delivered after the stop.
  const ComPtr<IMediaSample> late = source->out.GetSample();
  EXPECT_EQ(grabber->Input().Disconnect(), VFW_E_NOT_STOPPED);
  grabber->Stop();
  EXPECT_EQ(source->out.Deliver(late.Get()), VFW_E_WRONG_STATE);
  EXPECT_THAT(callback->texts, ElementsAre("after"));
  EXPECT_THAT(sink->in.seen, ElementsAre("after at 0"));
}

// The text fills the whole buffer, which shows that the copy keeps the full length as well as the
// start time.
TEST_F(SampleGrabber, CopiesForADownstreamFilterThatInsistsOnItsOwnAllocator) {
  sink->in.insistsOnOwnAllocator = true;
  ASSERT_NO_FATAL_FAILURE(ConnectAndPause());
  EXPECT_NE(sink->in.Allocator(), source->out.Allocator());
  EXPECT_EQ(source->Send("sixteen letters!", 5), S_OK);
  EXPECT_THAT(sink->in.seen, ElementsAre("sixteen letters! at 5"));
}

// The caller supplies the memory, so the input pin's allocator can serve just one buffer with one
// layout.
TEST_F(SampleGrabber, HasUpstreamDeliverIntoTheCallersBuffer) {
  constexpr LONG kPrefix = 4;
  const ALLOCATOR_PROPERTIES delivery = {1, kSampleBytes, 4, kPrefix};
  const GuardedBuffer buffer(kPrefix + kSampleBytes);
  EXPECT_EQ(grabber->SetDeliveryBuffer({2, kSampleBytes, 4, 0}, buffer.data()), E_INVALIDARG);
  EXPECT_EQ(grabber->SetDeliveryBuffer(delivery, nullptr), E_POINTER);
  ASSERT_EQ(grabber->SetDeliveryBuffer(delivery, buffer.data()), S_OK);

  ComPtr<IMemAllocator> allocator;
  // Asked for before any connection, as an upstream filter would do while it negotiates.
  grabber->Input().GetAllocator(allocator.Put());
  const auto request = [&](ALLOCATOR_PROPERTIES wanted) {
    return allocator->SetProperties(&wanted, &wanted);
  };
  // Four requests that each differ from the agreed layout in one value: alignment, prefix, number
  // of buffers, size. None may take effect, so committing still finds no size set.
  EXPECT_EQ(request({1, kSampleBytes, 8, kPrefix}), VFW_E_BADALIGN);
  EXPECT_EQ(request({1, kSampleBytes, 4, 0}), E_FAIL);
  EXPECT_EQ(request({2, kSampleBytes, 4, kPrefix}), E_FAIL);
  EXPECT_EQ(request({1, kSampleBytes + 1, 4, kPrefix}), E_FAIL);
  EXPECT_EQ(allocator->Commit(), VFW_E_SIZENOTSET);
  ComPtr<IMemAllocator> foreign;
  foreign.Create(CLSID_MemoryAllocator);
  // Another allocator would put the data into memory that is not the caller's.
  EXPECT_EQ(grabber->Input().NotifyAllocator(foreign.Get(), FALSE), E_FAIL);

  ASSERT_NO_FATAL_FAILURE(ConnectAndPause());
  // Once connected, the buffer can no longer be exchanged.
  EXPECT_EQ(grabber->SetDeliveryBuffer(delivery, buffer.data()), E_INVALIDARG);
  EXPECT_EQ(source->Send("sixteen letters!", 5), S_OK);
  EXPECT_EQ(source->Send("second", -1), S_OK);
  // The data starts behind the 4 bytes of prefix.
  EXPECT_EQ(callback->lastData, buffer.data() + kPrefix);
  EXPECT_THAT(sink->in.seen, ElementsAre("sixteen letters! at 5", "second at -1"));

  // Stopping wakes a thread that waits for the one sample.
  const ComPtr<IMediaSample> held = source->out.GetSample();
  ComPtr<IMediaSample> second;
  // The only buffer is held, so a request that may not wait gives up at once.
  EXPECT_EQ(allocator->GetBuffer(second.Put(), nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
  // This thread has to get an empty sample whether it was already waiting when the filter stopped
  // or asks only afterwards.
  const TestThread waiter([&] { EXPECT_FALSE(source->out.GetSample()); });
  grabber->Stop();
}

TEST_F(SampleGrabber, CanBeAggregatedAndItsPinsKeepItAlive) {
  // The fixture's own objects are alive too, so counts are compared with this one.
  const LONG before = FRAMEWORKSDK::GetLiveObjectCount();
  // With an outer object given, the filter's identity must be the outer one's, here the
  // callback's.
  auto inner = ComPtr<IUnknown>::Adopt(CSampleGrabber::CreateInstance(callback.Get(), nullptr));
  EXPECT_EQ(inner.As<IBaseFilter>().As<IUnknown>().Get(), callback->Unknown());

  // Replaces the aggregated filter by one that stands alone, with its lifetime in these pointers
  // only.
  inner = ComPtr<IUnknown>::Adopt(CSampleGrabber::CreateInstance(nullptr, nullptr));
  ComPtr<IPin> pin;
  ASSERT_EQ(inner.As<IBaseFilter>()->FindPin(L"Output", pin.Put()), S_OK);
  ComPtr<IMediaSeeking> seeking = pin.As<IMediaSeeking>();
  ASSERT_TRUE(seeking);
  EXPECT_THAT(PreferredTypes(pin.Get()), IsEmpty());
  // Filter and pin are let go, and the pin's seeking interface alone must keep the one object
  // alive until it is released as well.
  inner.Reset();
  pin.Reset();
  EXPECT_EQ(FRAMEWORKSDK::GetLiveObjectCount(), before + 1);
  seeking.Reset();
  EXPECT_EQ(FRAMEWORKSDK::GetLiveObjectCount(), before);
}

}  // namespace
