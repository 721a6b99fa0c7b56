// The filter graph that plays one file, with a sample grabber in front of each renderer:
//
//   file - splitter -+- decoder - "GrabberV" (the system's, RGB24) - video renderer
//                    +- decoder - "GrabberA" (CSampleGrabber, PCM) - audio renderer
//
// Every function here is for the host's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "grabber/audio_buffer_thread.h"
#include "grabber/grabber_callbacks.h"
#include "grabber/notify_window.h"
#include "grabber/sample_grabber.h"
#include "kzmedia/media_graber.h"
#include "platform/com_ptr.h"

namespace ZaMedia {

struct GraphState;

struct MediaFileGraph {
  explicit MediaFileGraph(GraphState* owner) : state(owner) {}

  GraphState* const state;

  ComPtr<IGraphBuilder> builder;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEventEx> events;
  ComPtr<IVideoWindow> videoWindow;
  ComPtr<IBasicVideo> basicVideo;
  ComPtr<IMediaSeeking> seeking;
  ComPtr<IMediaPosition> position;
  ComPtr<IBasicAudio> basicAudio;

  // Kept so that their callbacks can be taken away again.
  ComPtr<ISampleGrabber> videoGrabber;
  ComPtr<IGrabberSample> audioGrabber;
  CSampleGrabberCBV videoCallback{this};
  CSampleGrabberCBA audioCallback{this};

  CAudioBufferThread pacing;
  NotifyWindow notifyWindow;
  DWORD rotCookie = 0;  // 0 while not in the running object table.
};

// What a grabber and its graph exchange. The fields mean what they do in MediaGraberParam.
struct GraphState {
  // Replaced by each call of the host; the commands that read something write it here.
  struct Settings {
    HWND ownerWindow = nullptr;
    RECT videoRect = {};
    HWND notifyWindow = nullptr;
    uint32_t playState = kMediaRunning;
    double position = 0;
    int32_t volume = 0;
    int32_t balance = 0;
    uint32_t resize = 0;
  };

  // Written while the graph is built and constant afterwards, so any thread may read them.
  struct Results {
    double duration = 0;
    double frameRate = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    WAVEFORMATEX audioFormat = {};
    BITMAPINFOHEADER videoFormat = {};
  };

  std::wstring fileName;
  Settings settings;
  Results results;
  std::atomic<uint32_t> notifyMessage = 0;  // Read on the notify window's thread.

  // Called on the pacing thread and on a streaming thread. Set the context first.
  void* callbackContext = nullptr;
  std::atomic<MediaDataCallback> audioCallback = nullptr;
  std::atomic<MediaDataCallback> videoCallback = nullptr;

  std::unique_ptr<MediaFileGraph> graph;  // Null while no file is open.
};

// Leaves the graph stopped. After a failure, CloseMediaFile clears away what was made.
bool OpenMediaFile(GraphState* state);
// False when no file was open. The state's callbacks are not called after it returns.
bool CloseMediaFile(GraphState* state);
// `command` is a MediaGraberCommand.
bool ControlMediaFile(GraphState* state, uint32_t command);

// An empty filter graph and its interfaces.
HRESULT InitGraph(MediaFileGraph* graph);
HRESULT ReleaseGraph(MediaFileGraph* graph);
HRESULT ReInitGraph(MediaFileGraph* graph);

// Fills the graph for the state's file, and writes the state's results.
HRESULT BuildGraph(MediaFileGraph* graph);

// For a thread that is in none yet; the caller leaves it with CoUninitialize.
HRESULT InitComApartment();

}  // namespace ZaMedia
