// The system's DirectShow, without the module: two graphs of the same file are open at once on one
// notify window, as two grabbers would have them; one plays to its end and closes, then the other,
// in either order. The audio goes through the system's Sample Grabber, or with --ours through our
// CSampleGrabber, so that the two can be compared. A step that does not return within a time limit
// is reported, and ends the program with code 3. With --open-only, each round only builds a graph
// of FILE as the grabber does, with the system's grabbers, and releases it.
//
//   two_bare_graphs.exe [--ours] [ROUNDS [FILE]]   (10 rounds of a short WAV tone by default)
//   two_bare_graphs.exe --open-only ROUNDS FILE

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "grabber/sample_grabber.h"
#include "platform/com_apartment.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/directshow/interfaces.h"
#include "tests/support/clip.h"
#include "tests/support/test_window.h"
#include "tests/support/waiting.h"

namespace {

constexpr UINT kGraphNotify = 2024;

int round_ = 0;
const char* graph_ = "";

// Names the step for a report of a hang.
std::string Step(const char* step) {
  return std::string(step) + " of the " + graph_ + " graph in round " + std::to_string(round_);
}

[[noreturn]] void Fail(const char* what, HRESULT result) {
  std::printf("failed: %s, hr = 0x%08lx, in round %d\n", what, static_cast<unsigned long>(result),
              round_);
  std::exit(2);
}

class CountingCallback final : public ComObject<ISampleGrabberCB> {
 public:
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override {
    InterlockedIncrement(&buffers);
    return S_OK;
  }

  LONG buffers = 0;

 private:
  void* FindInterface(REFIID iid) override {
    return iid == IID_ISampleGrabberCB ? static_cast<ISampleGrabberCB*>(this) : nullptr;
  }
};

ComPtr<IPin> FirstFreePin(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put()))) return nullptr;
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) {
    PIN_DIRECTION its = PINDIR_INPUT;
    ComPtr<IPin> peer;
    if (SUCCEEDED(pin->QueryDirection(&its)) && its == direction &&
        FAILED(pin->ConnectedTo(peer.Put()))) {
      return pin;
    }
  }
  return nullptr;
}

// The system's Sample Grabber, for that type.
ComPtr<ISampleGrabber> AddSystemGrabber(IGraphBuilder* builder, const wchar_t* name, REFGUID major,
                                        REFGUID subtype, REFGUID formatType) {
  ComPtr<ISampleGrabber> grabber;
  if (FAILED(grabber.Create(CLSID_SampleGrabber, IID_ISampleGrabber))) {
    Fail("creating a Sample Grabber", E_FAIL);
  }
  AM_MEDIA_TYPE type = {};
  type.majortype = major;
  type.subtype = subtype;
  type.formattype = formatType;
  grabber->SetMediaType(&type);
  if (const HRESULT result =
          builder->AddFilter(grabber.As<IBaseFilter>(IID_IBaseFilter).Get(), name);
      FAILED(result)) {
    Fail("adding a Sample Grabber", result);
  }
  return grabber;
}

// One graph of the file, built as the grabber builds one: an audio and a video Sample Grabber, the
// source, each grabber's branch rendered, the events on the shared window.
class BareGraph {
 public:
  BareGraph(const std::wstring& file, HWND notifyWindow, bool ours) {
    Check(builder_.Create(CLSID_FilterGraph), "creating the graph");
    control_ = builder_.As<IMediaControl>(IID_IMediaControl);
    events_ = builder_.As<IMediaEventEx>(IID_IMediaEventEx);
    const ComPtr<IBaseFilter> audioFilter = ours ? AddOurGrabber() : AddSystemAudioGrabber();
    video_ = AddGrabber(L"GrabberV", MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
    ComPtr<IBaseFilter> source;
    Check(builder_->AddSourceFilter(file.c_str(), L"Grabber Source", source.Put()),
          "adding the source");
    const ComPtr<IPin> output = FirstFreePin(source.Get(), PINDIR_OUTPUT);
    const ComPtr<IPin> input = FirstFreePin(audioFilter.Get(), PINDIR_INPUT);
    if (!output || !input) Fail("finding the pins", E_FAIL);
    Check(builder_->Connect(output.Get(), input.Get()), "connecting the audio grabber");
    Check(builder_->Render(FirstFreePin(audioFilter.Get(), PINDIR_OUTPUT).Get()),
          "rendering the audio grabber");
    Check(setAudioCallback_(&callback_), "setting the callback");
    Check(events_->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), kGraphNotify, 0),
          "setting the notify window");
  }
  BareGraph(const BareGraph&) = delete;
  BareGraph& operator=(const BareGraph&) = delete;

  void PlayToEnd() {
    Check(control_->Run(), "running");
    bool ended = false;
    const auto takeEvents = [&] {
      long code = 0;
      LONG_PTR first = 0;
      LONG_PTR second = 0;
      while (events_->GetEvent(&code, &first, &second, 0) == S_OK) {
        events_->FreeEventParams(code, first, second);
        ended = ended || code == EC_COMPLETE;
      }
      return ended;
    };
    if (!WaitUntil(takeEvents)) Fail("playing to the end", E_FAIL);
    if (callback_.buffers == 0) Fail("grabbing audio", E_FAIL);
  }

  // As the grabber closes its graph.
  void Close() {
    {
      const StepLimit limit(Step("Stop"), kPatienceMs, HangSite::kWinesParser);
      control_->Stop();
    }
    setAudioCallback_(nullptr);
    events_->SetNotifyWindow(0, 0, 0);
    const StepLimit limit(Step("releasing"));
    setAudioCallback_ = nullptr;
    video_.Reset();
    events_.Reset();
    control_.Reset();
    builder_.Reset();
  }

 private:
  static void Check(HRESULT result, const char* what) {
    if (FAILED(result)) Fail(what, result);
  }

  ComPtr<ISampleGrabber> AddGrabber(const wchar_t* name, REFGUID major, REFGUID subtype,
                                    REFGUID formatType) {
    return AddSystemGrabber(builder_.Get(), name, major, subtype, formatType);
  }

  ComPtr<IBaseFilter> AddSystemAudioGrabber() {
    ComPtr<ISampleGrabber> audio =
        AddGrabber(L"GrabberA", MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    audio->SetBufferSamples(FALSE);
    audio->SetOneShot(FALSE);
    setAudioCallback_ = [audio](ISampleGrabberCB* callback) {
      return audio->SetCallback(callback, 1);
    };
    return audio.As<IBaseFilter>(IID_IBaseFilter);
  }

  // As the grabber's graph has it.
  ComPtr<IBaseFilter> AddOurGrabber() {
    const auto filter =
        ComPtr<IUnknown>::Adopt(ZaMedia::CSampleGrabber::CreateInstance(nullptr, nullptr));
    const auto audio = filter.As<ZaMedia::IGrabberSample>(ZaMedia::IID_IGrabberSample);
    if (!audio) Fail("creating our sample grabber", E_FAIL);
    AM_MEDIA_TYPE type = {};
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    type.formattype = FORMAT_WaveFormatEx;
    audio->SetAcceptedMediaType(&type);
    auto base = filter.As<IBaseFilter>();
    Check(builder_->AddFilter(base.Get(), L"GrabberA"), "adding our sample grabber");
    setAudioCallback_ = [audio](ISampleGrabberCB* callback) {
      return audio->SetCallback(callback, DirectShow::kCallBufferCB);
    };
    return base;
  }

  CountingCallback callback_;  // Outlives the graph, which holds it.
  ComPtr<IGraphBuilder> builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  std::function<HRESULT(ISampleGrabberCB*)> setAudioCallback_;  // Holds the audio grabber.
  ComPtr<ISampleGrabber> video_;
};

// Only builds a graph as the grabber does, and releases it: the video grabber is tried on the
// source's output, then the audio grabber behind every filter.
void OpenOnly(const std::wstring& file) {
  ComPtr<IGraphBuilder> builder;
  if (FAILED(builder.Create(CLSID_FilterGraph))) Fail("creating the graph", E_FAIL);
  const auto grabber = [&](const wchar_t* name, REFGUID major, REFGUID subtype, REFGUID format) {
    return AddSystemGrabber(builder.Get(), name, major, subtype, format)
        .As<IBaseFilter>(IID_IBaseFilter);
  };
  const auto audio = grabber(L"GrabberA", MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
  const auto video = grabber(L"GrabberV", MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
  ComPtr<IBaseFilter> source;
  {
    const StepLimit limit(Step("adding the source"));
    if (FAILED(builder->AddSourceFilter(file.c_str(), L"Grabber Source", source.Put()))) return;
  }
  {
    const StepLimit limit(Step("connecting the video grabber"), kPatienceMs,
                          HangSite::kWinesParser);
    const ComPtr<IPin> output = FirstFreePin(source.Get(), PINDIR_OUTPUT);
    if (output) builder->Connect(output.Get(), FirstFreePin(video.Get(), PINDIR_INPUT).Get());
  }
  const StepLimit limit(Step("connecting the audio grabber"), kPatienceMs, HangSite::kWinesParser);
  ComPtr<IEnumFilters> filters;
  builder->EnumFilters(filters.Put());
  const ComPtr<IPin> input = FirstFreePin(audio.Get(), PINDIR_INPUT);
  for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.Put(), nullptr) == S_OK;) {
    const ComPtr<IPin> output = FirstFreePin(filter.Get(), PINDIR_OUTPUT);
    if (filter != audio && output && SUCCEEDED(builder->Connect(output.Get(), input.Get()))) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--open-only") == 0) {
    const ComApartment apartment;
    const int rounds = std::atoi(argv[2]);
    const std::wstring file(argv[3], argv[3] + std::strlen(argv[3]));
    graph_ = "only";
    for (round_ = 1; round_ <= rounds; ++round_) OpenOnly(file);
    std::printf("%d rounds, no hang\n", rounds);
    return 0;
  }
  const bool ours = argc > 1 && std::strcmp(argv[1], "--ours") == 0;
  if (ours) --argc, ++argv;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const ComApartment apartment;
  const std::wstring file = argc > 2 ? std::wstring(argv[2], argv[2] + std::strlen(argv[2]))
                                     : MakeClip({L"short.wav", 0.3, "", "pcm_s16le"});
  const TestWindow shared;
  for (round_ = 1; round_ <= rounds; ++round_) {
    const int first = round_ % 2;
    BareGraph graphs[2] = {{file, shared.Handle(), ours}, {file, shared.Handle(), ours}};
    graph_ = "first";
    graphs[first].PlayToEnd();
    graphs[first].Close();
    graph_ = "second";
    graphs[1 - first].PlayToEnd();
    graphs[1 - first].Close();
  }
  std::printf("%d rounds with %s sample grabber, no hang\n", rounds, ours ? "our" : "the system's");
  return 0;
}
