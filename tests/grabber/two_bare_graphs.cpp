// The system's DirectShow alone, without the module: two graphs of the same file are open at once
// on one notify window, as two grabbers would have them; one plays to its end and closes, then the
// other, in either order. The audio goes through the system's Sample Grabber. A step that does not
// return within a time limit is reported, and ends the program with code 3.
//
//   two_bare_graphs.exe [ROUNDS [FILE]]   (10 rounds of a short WAV tone by default)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com_apartment.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/directshow/interfaces.h"
#include "tests/support/clip.h"
#include "tests/support/test_window.h"
#include "tests/support/waiting.h"

namespace {

constexpr DWORD kStepLimitMs = 60000;
constexpr UINT kGraphNotify = 2024;
constexpr int kHangExitCode = 3;

int round_ = 0;
const char* graph_ = "";
const char* step_ = "";

// Ends the process when the step under way takes too long: a hung thread cannot report itself.
VOID CALLBACK StepTooLong(PVOID, BOOLEAN) {
  std::printf("hang: %s of the %s graph did not return in %lu s, in round %d\n", step_, graph_,
              kStepLimitMs / 1000, round_);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), kHangExitCode);
}

class StepWatch {
 public:
  explicit StepWatch(const char* step) {
    step_ = step;
    CreateTimerQueueTimer(&timer_, nullptr, StepTooLong, nullptr, kStepLimitMs, 0,
                          WT_EXECUTEONLYONCE);
  }
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;
  ~StepWatch() { DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE timer_ = nullptr;
};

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

// One graph of the file, built as the grabber builds one: an audio and a video Sample Grabber, the
// source, each grabber's branch rendered, the events on the shared window.
class BareGraph {
 public:
  BareGraph(const std::wstring& file, HWND notifyWindow) {
    Check(builder_.Create(CLSID_FilterGraph), "creating the graph");
    control_ = builder_.As<IMediaControl>(IID_IMediaControl);
    events_ = builder_.As<IMediaEventEx>(IID_IMediaEventEx);
    const auto audio =
        AddGrabber(L"GrabberA", MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    video_ = AddGrabber(L"GrabberV", MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
    ComPtr<IBaseFilter> source;
    Check(builder_->AddSourceFilter(file.c_str(), L"Grabber Source", source.Put()),
          "adding the source");
    const ComPtr<IPin> output = FirstFreePin(source.Get(), PINDIR_OUTPUT);
    const auto audioFilter = audio.As<IBaseFilter>(IID_IBaseFilter);
    const ComPtr<IPin> input = FirstFreePin(audioFilter.Get(), PINDIR_INPUT);
    if (!output || !input) Fail("finding the pins", E_FAIL);
    Check(builder_->Connect(output.Get(), input.Get()), "connecting the audio grabber");
    Check(builder_->Render(FirstFreePin(audioFilter.Get(), PINDIR_OUTPUT).Get()),
          "rendering the audio grabber");
    audio->SetBufferSamples(FALSE);
    audio->SetOneShot(FALSE);
    Check(audio->SetCallback(&callback_, 1), "setting the callback");
    audio_ = audio;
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
    if (!WaitUntil(takeEvents, kStepLimitMs)) Fail("playing to the end", E_FAIL);
    if (callback_.buffers == 0) Fail("grabbing audio", E_FAIL);
  }

  // As the grabber closes its graph.
  void Close() {
    {
      const StepWatch watch("Stop");
      control_->Stop();
    }
    audio_->SetCallback(nullptr, 1);
    events_->SetNotifyWindow(0, 0, 0);
    const StepWatch watch("releasing the graph");
    audio_.Reset();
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
    ComPtr<ISampleGrabber> grabber;
    Check(grabber.Create(CLSID_SampleGrabber, IID_ISampleGrabber), "creating a Sample Grabber");
    AM_MEDIA_TYPE type = {};
    type.majortype = major;
    type.subtype = subtype;
    type.formattype = formatType;
    grabber->SetMediaType(&type);
    Check(builder_->AddFilter(grabber.As<IBaseFilter>(IID_IBaseFilter).Get(), name),
          "adding a Sample Grabber");
    return grabber;
  }

  CountingCallback callback_;  // Outlives the graph, which holds it.
  ComPtr<IGraphBuilder> builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<ISampleGrabber> audio_;
  ComPtr<ISampleGrabber> video_;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const ComApartment apartment;
  const std::wstring file = argc > 2 ? std::wstring(argv[2], argv[2] + std::strlen(argv[2]))
                                     : MakeClip({L"short.wav", 0.3, "", "pcm_s16le"});
  const TestWindow shared;
  for (round_ = 1; round_ <= rounds; ++round_) {
    const int first = round_ % 2;
    BareGraph graphs[2] = {{file, shared.Handle()}, {file, shared.Handle()}};
    graph_ = "first";
    graphs[first].PlayToEnd();
    graphs[first].Close();
    graph_ = "second";
    graphs[1 - first].PlayToEnd();
    graphs[1 - first].Close();
  }
  std::printf("%d rounds, no hang\n", rounds);
  return 0;
}
