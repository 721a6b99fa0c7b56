#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kzmedia/media_graber.h"
#include "platform/com_apartment.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_logger.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/test_window.h"
#include "tests/support/waiting.h"

// A host of the built DLL with one grabber, one window, and recorders on all four streams. It asks
// for H.264 and AMR-WB, which exist under Wine. Its thread must dispatch messages while a file
// plays, as WaitUntil does. Throws when the grabber cannot be created.
class GrabberHost {
 public:
  static constexpr UINT kEndMessage = WM_APP + 1;

  // For long runs, kTotalsOnly keeps neither data nor a log, so that memory does not grow.
  enum class Recording { kPacketsAndLog, kTotalsOnly };

  explicit GrabberHost(Recording recording = Recording::kPacketsAndLog);
  GrabberHost(const GrabberHost&) = delete;
  GrabberHost& operator=(const GrabberHost&) = delete;
  ~GrabberHost();

  // Clears the recorders once the last file is closed. `site` is kWinesParser for a damaged file
  // whose connect the parser may never finish.
  HRESULT Open(const std::wstring& file, HangSite site = HangSite::kUnknown);
  HRESULT Close();
  HRESULT Control(MediaGraberCommand command) { return grabber->Control(&param, command); }
  HRESULT SetState(MediaPlayState state);
  HRESULT Seek(double seconds);
  // -1 when it cannot be read.
  double Position();

  EncoderParams Encoder() const;
  HRESULT SetEncoder(const EncoderParams& settings) const;
  HRESULT SetAudioCodec(uint32_t codecId) const;

  // Runs the file until the next end is notified. The last packets may still be under way.
  bool PlayToEnd(DWORD limitMs = kPatienceMs);
  size_t EndsNotified() const;

  void ClearRecorders();
  // Releases the grabber, but keeps the module loaded.
  void Release();

  // In the order in which they must be made.
  ComApartment apartment;
  // Of several hosts in a process, only the first gets the module's log.
  const ComPtr<RecordingHost> hostObject = MakeCom<RecordingHost>();
  LoadedModule module;
  TestWindow window;

  StreamRecorder audio;
  StreamRecorder video;
  StreamRecorder rawAudio;
  StreamRecorder rawVideo;  // Times, not pictures.

  MediaGraberParam param = {};
  uint32_t audioCodec = kAudioCodecAmrWb_23850;  // Set after each Open, unless it is 0.

  ComPtr<IMediaGraber> grabber;
  ComPtr<IAudioEncSource> audioSource;
  ComPtr<IVideoEncSource> videoSource;

 private:
  // Whether the stream of the file open has ended since it last began to run or was stopped.
  bool Ended() const;
  // Calls `stop`, which stops the file's graph, with a limit named "STEP FILE", or "STEP FILE after
  // its end" in Wine's parser.
  HRESULT Stopping(const char* step, const std::function<HRESULT()>& stop);

  std::string file_;          // The name of the last file opened, for the steps' names.
  size_t endsBeforeRun_ = 0;  // EndsNotified() when the file last began to run.
};
