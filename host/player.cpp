/*
 * Plays one file through the module's grabber in a plain window and records the encoded audio and
 * video. Player sets up the video source, opens the file, connects the audio, starts playing and
 * then stays in a message loop until the file ends, the window is closed or playing stalls. The
 * position in param_ is refreshed by a timer and serves both to spot a stall and to work out the
 * averages at the end. Failures are thrown as HostError, and the members then clean up in reverse
 * order.
 */
#include "host/player.h"

#include <io.h>

#include <cstdio>
#include <filesystem>

#include "host/host_error.h"
#include "host/host_object.h"
#include "host/recorders.h"
#include "kzmedia/media_graber.h"
#include "platform/com_apartment.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kNotifyMessage = WM_APP;
constexpr UINT kResizedMessage = WM_APP + 1;
constexpr UINT kClosedMessage = WM_APP + 2;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr UINT kProgressMs = 1000;
// The module reports the end of a file but no error, so a position that stands still is all we see.
constexpr int kStalledAfterTicks = 30;

// Everything is handled in the message loop, where no call to the grabber is under way.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted, so that FitVideo runs from the loop and not inside the call that resized the window.
  if (message == WM_SIZE) PostMessageW(window, kResizedMessage, 0, 0);
  if (message != WM_CLOSE) return DefWindowProcW(window, message, wParam, lParam);
  // DefWindowProcW would destroy the window here, while the grabber is still using it. The loop
  // ends first, and window_ destroys it later.
  PostMessageW(window, kClosedMessage, 0, 0);
  return 0;
}

Owned<HWND, DestroyWindow> MakeWindow(const std::wstring& title) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = L"kzhost";
  RegisterClassW(&windowClass);
  Owned<HWND, DestroyWindow> window(CreateWindowW(windowClass.lpszClassName, title.c_str(),
                                                  kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 400,
                                                  120, nullptr, nullptr, nullptr, nullptr));
  if (!window) throw HostError(L"cannot open a window");
  return window;
}

// File "clips\a.mp4" with folder "out" gives "out\a", to which each recorder adds its own ending.
std::wstring OutputStem(const Options& options) {
  return (fs::path(options.outputFolder) / fs::path(options.file).stem()).wstring();
}

class Player {
 public:
  Player(const MediaModule& module, const Options& options)
      : options_(options),
        window_(MakeWindow(options.file + L" - kzhost")),
        audio_(OutputStem(options), options.audio),
        video_(OutputStem(options), options.video),
        host_(MakeHostObject(options.log)) {
    const HRESULT result = module->CreateInstance(CLSID_YMediaGraber, IID_IMediaGraber, nullptr,
                                                  host_.Get(), grabber_.PutVoid());
    if (FAILED(result)) throw HostError(L"cannot create the grabber (0x%08lX)", result);
  }

  void Play() {
    ConnectVideo();
    Open();
    ConnectAudio();
    ShowSource();
    Start();
    RunUntilEnd();
    // The time played, not the place in the file: starting at 10 s and ending at 25 s gives 15 s.
    // A wrong value would distort the video's frame and bit rates.
    const double seconds = param_.position - options_.startSeconds;
    // Comes before Summarize, which closes the files that the packets are written to.
    grabber_->Close();
    Summarize(seconds);
  }

 private:
  // The video encoder is made by Open, so its settings come first.
  void ConnectVideo() {
    const auto source = grabber_.As<IVideoEncSource>(IID_IVideoEncSource);
    CapEncParams settings;
    // Read first, so that the fields not set below keep the source's values.
    source->GetEncParams(&settings);
    settings.encoder.CodecID = options_.video.id;
    // The option is in kbit/s and the encoder takes bit/s: 256 becomes 256000.
    settings.encoder.Bitrate = options_.bitrateKbps * 1000;
    settings.encoder.FrameRate = options_.frameRate;
    source->SetEncParams(&settings);  // E_FAIL before Open, yet the settings are kept.
    source->AddSink(&video_, 0);
  }

  // The audio codec can only be chosen while a file is open.
  void ConnectAudio() {
    const auto source = grabber_.As<IAudioEncSource>(IID_IAudioEncSource);
    uint32_t codec = options_.audio.id;
    // If the codec is refused no sink is added, so the recorder stays empty. For a file with
    // audio, Summarize then reports that.
    if (SUCCEEDED(source->SetParam(AUDIOPARAM_CODEC_ID, &codec, sizeof(codec)))) {
      source->AddSink(&audio_, 0);
    }
  }

  void Open() {
    const wchar_t* const name = options_.file.c_str();
    std::error_code error;
    // With an error code the check returns false for a path that cannot be read, instead of
    // throwing.
    if (!fs::is_regular_file(name, error)) throw HostError(L"no such file: %s", name);
    const std::wstring path = fs::absolute(name).make_preferred().wstring();
    if (path.size() > kMediaFileNameLimit) throw HostError(L"the path is too long: %s", name);

    param_.ownerWindow = param_.notifyWindow = window_.get();
    param_.notifyMessage = kNotifyMessage;
    param_.resize = options_.resize;
    if (FAILED(grabber_->Open(path.c_str(), &param_))) {
      throw HostError(L"cannot play %s: no audio or video that this system decodes", name);
    }
    // A start equal to the duration is refused as well. A start of 0 passes whatever duration is
    // reported.
    if (options_.startSeconds > 0 && options_.startSeconds >= param_.duration) {
      throw HostError(L"--start is past the end: %s lasts %.1f s", name, param_.duration);
    }
    // Made after the file has opened, so a file that cannot be played leaves no empty folder, and
    // before Start, because the recorders create their files at the first packet.
    fs::create_directories(options_.outputFolder, error);
    if (error) throw HostError(L"cannot create the folder %s", options_.outputFolder.c_str());
  }

  void ShowSource() {
    PrintWide(L"file   %s, %.1f s", options_.file.c_str(), param_.duration);
    if (param_.hasVideo) {
      // A bitmap height is negative when its rows run from the top down.
      RECT frame = {0, 0, param_.videoFormat.biWidth, std::abs(param_.videoFormat.biHeight)};
      PrintWide(L", video %ldx%ld at %.1f fps", frame.right, frame.bottom, param_.frameRate);
      // Grows the rectangle outward to hold the frame and title bar, so left and top become
      // negative. The window's size is therefore taken from the differences.
      AdjustWindowRect(&frame, kWindowStyle, FALSE);
      SetWindowPos(window_.get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    }
    if (param_.hasAudio) {
      const WAVEFORMATEX& format = param_.audioFormat;
      PrintWide(L", audio %lu Hz %u-bit x%u", format.nSamplesPerSec, format.wBitsPerSample,
                format.nChannels);
    }
    PrintWide(L"\n");
    FitVideo();
    ShowWindow(window_.get(), SW_SHOWNORMAL);
  }

  // The client area is read afresh at each call, so several queued resize messages all lead to the
  // latest size.
  void FitVideo() {
    GetClientRect(window_.get(), &param_.videoRect);
    grabber_->Control(&param_, kMediaSetVideoRect);
  }

  void Start() {
    // The seek comes before the running state, so that playing begins at the chosen place.
    // Position 0 needs no seek.
    param_.position = options_.startSeconds;
    if (param_.position > 0 && FAILED(grabber_->Control(&param_, kMediaSetPosition))) {
      throw HostError(L"cannot seek in %s", options_.file.c_str());
    }
    param_.playState = kMediaRunning;
    if (FAILED(grabber_->Control(&param_, kMediaSetPlayState))) {
      throw HostError(L"cannot start %s", options_.file.c_str());
    }
  }

  void RunUntilEnd() {
    SetTimer(window_.get(), 1, kProgressMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // Messages for other windows, such as child windows, may use the same numbers. They count as
      // WM_NULL here but are still dispatched.
      const UINT ours = message.hwnd == window_.get() ? message.message : WM_NULL;
      if (ours == kNotifyMessage || ours == kClosedMessage) break;
      if (ours == kResizedMessage) FitVideo();
      if (ours == WM_TIMER) ShowProgress();
      DispatchMessageW(&message);
    }
    // The last tick may be up to a second old, or may never have come in a short file, so the end
    // position is read once more for Play.
    grabber_->Control(&param_, kMediaGetPosition);
  }

  void ShowProgress() {
    const double before = param_.position;
    grabber_->Control(&param_, kMediaGetPosition);
    // Counts ticks in a row without any change; one step forward resets it. At one tick a second,
    // 30 of them mean about half a minute of standing still.
    stillTicks_ = param_.position == before ? stillTicks_ + 1 : 0;
    if (stillTicks_ == kStalledAfterTicks) {
      throw HostError(L"%s stopped playing at %.1f s", options_.file.c_str(), before);
    }
    // Rewriting one line works in a terminal alone. In a redirected file, or between log lines,
    // each report gets its own line.
    const bool inPlace = _isatty(_fileno(stdout)) && !options_.log;
    PrintWide(L"%5.1f s  %u video and %u audio packets%c", param_.position, video_.Packets(),
              audio_.Packets(), inPlace ? L'\r' : L'\n');
  }

  // Both files are closed and both summaries printed before anything is required, so a missing
  // stream does not hide the result of the other.
  void Summarize(double seconds) {
    video_.Finish();
    audio_.Finish();
    if (video_.Packets() > 0) PrintWide(L"video  %s\n", video_.Summary(seconds).c_str());
    if (audio_.Packets() > 0) PrintWide(L"audio  %s\n", audio_.Summary().c_str());
    const auto require = [](bool present, const Recorder& recorder, const wchar_t* codec) {
      if (!present || recorder.Packets() > 0) return;
      throw HostError(L"the %s encoder produced no packets; --log may show why", codec);
    };
    require(param_.hasVideo, video_, options_.video.name);
    require(param_.hasAudio, audio_, options_.audio.name);
  }

  const Options& options_;
  // Members are destroyed in reverse order, so the apartment must stay above the COM pointers: COM
  // has to last until they are released.
  const ComApartment apartment_;
  const Owned<HWND, DestroyWindow> window_;
  AudioRecorder audio_;
  VideoRecorder video_;
  const ComPtr<IUnknown> host_;
  MediaGraberParam param_ = {};
  int stillTicks_ = 0;
  // Last, so that it is released while all that it uses still exists.
  ComPtr<IMediaGraber> grabber_;
};

}  // namespace

void PlayFile(const MediaModule& module, const Options& options) { Player(module, options).Play(); }
