#include "grabber/media_file_graph.h"

#include <algorithm>
#include <utility>

#include "frame/host_logger.h"
#include "platform/directshow/graph.h"

namespace ZaMedia {
namespace {

using FRAMEWORKSDK::Log;

constexpr LONG kStateTimeoutMs = 10;

// The host's volume range is spread over the upper half of the graph's, which is the audible one.
constexpr long kVolumeDivisor = 2;
constexpr long kLowestGraphVolume = -5000;  // Hundredths of a decibel.

HRESULT SetPlayState(IMediaControl* control, uint32_t playState) {
  if (playState == kMediaRunning) return control->Run();
  if (playState == kMediaPaused) return control->Pause();
  if (playState != kMediaStopped) return S_OK;
  Log(L"Stoping media.\n");
  const HRESULT result = control->Stop();
  Log(L"Stoped media.\n");
  return result;
}

HRESULT GetPlayState(IMediaControl* control, uint32_t* playState) {
  OAFilterState state = State_Stopped;
  const HRESULT result = control->GetState(kStateTimeoutMs, &state);
  if (FAILED(result)) return result;
  if (state == State_Running) *playState = kMediaRunning;
  if (state == State_Paused) *playState = kMediaPaused;
  if (state == State_Stopped) *playState = kMediaStopped;
  return result;
}

// A graph stops its renderers before the filters upstream of them, so in between a grabber may
// still pass on a sample from the old place. Until the graph is at the new one, it is not heard.
void MuteGrabbers(MediaFileGraph& graph, bool muted) {
  graph.videoGrabber->SetCallback(muted ? nullptr : &graph.videoCallback,
                                  DirectShow::kCallBufferCB);
  graph.audioGrabber->SetCallback(muted ? nullptr : &graph.audioCallback,
                                  DirectShow::kCallBufferCB);
}

// The graph sends a seek up each of its branches, so a splitter that feeds both flushes twice. One
// that is streaming may lose a stream for good in between (Wine's does); a stopped one cannot.
HRESULT Seek(MediaFileGraph& graph, double seconds) {
  const GraphState::Results& streams = graph.state->results;
  OAFilterState before = State_Stopped;
  if (streams.hasVideo && streams.hasAudio) graph.control->GetState(0, &before);
  if (before == State_Stopped) return graph.position->put_CurrentPosition(seconds);

  MuteGrabbers(graph, true);
  graph.control->Stop();
  const HRESULT result = graph.position->put_CurrentPosition(seconds);
  MuteGrabbers(graph, false);
  const HRESULT resumed = before == State_Running ? graph.control->Run() : graph.control->Pause();
  return FAILED(result) ? result : resumed;
}

HRESULT SetVolume(IBasicAudio* audio, int32_t volume) {
  return audio->put_Volume(std::clamp(volume / kVolumeDivisor, kLowestGraphVolume, 0L));
}

HRESULT GetVolume(IBasicAudio* audio, int32_t* volume) {
  long graphVolume = 0;
  const HRESULT result = audio->get_Volume(&graphVolume);
  *volume = std::clamp(graphVolume, kLowestGraphVolume, 0L) * kVolumeDivisor;
  return result;
}

HRESULT GetBalance(IBasicAudio* audio, int32_t* balance) {
  long graphBalance = 0;
  const HRESULT result = audio->get_Balance(&graphBalance);
  *balance = graphBalance;
  return result;
}

HRESULT RunCommand(MediaFileGraph& graph, uint32_t command) {
  GraphState::Settings& settings = graph.state->settings;
  switch (command) {
    case kMediaSetPlayState:
      return SetPlayState(graph.control.Get(), settings.playState);
    case kMediaGetPlayState:
      return GetPlayState(graph.control.Get(), &settings.playState);
    case kMediaSetVideoRect:
      if (!graph.state->results.hasVideo) return S_OK;
      return DirectShow::PlaceWindow(graph.videoWindow.Get(), settings.videoRect);
    case kMediaSetPosition:
      return Seek(graph, settings.position);
    case kMediaGetPosition:
      return graph.position->get_CurrentPosition(&settings.position);
    case kMediaSetVolume:
      return SetVolume(graph.basicAudio.Get(), settings.volume);
    case kMediaGetVolume:
      return GetVolume(graph.basicAudio.Get(), &settings.volume);
    case kMediaSetBalance:
      return graph.basicAudio->put_Balance(settings.balance);
    case kMediaGetBalance:
      return GetBalance(graph.basicAudio.Get(), &settings.balance);
    default:
      return E_INVALIDARG;
  }
}

// Someone else may keep the filter graph alive, so it must lose all it knows of us and of the host.
void CutOff(const MediaFileGraph& graph) {
  if (graph.control) graph.control->Stop();
  if (graph.videoGrabber) graph.videoGrabber->SetCallback(nullptr, DirectShow::kCallBufferCB);
  if (graph.audioGrabber) graph.audioGrabber->SetCallback(nullptr, DirectShow::kCallBufferCB);
  if (graph.events) graph.events->SetNotifyWindow(0, 0, 0);
  if (graph.videoWindow) {
    // Hidden first: without an owner it would show as a window of its own.
    graph.videoWindow->put_Visible(OAFALSE);
    graph.videoWindow->put_MessageDrain(0);
    graph.videoWindow->put_Owner(0);
  }
}

}  // namespace

HRESULT InitGraph(MediaFileGraph* graph) {
  HRESULT result = graph->builder.Create(CLSID_FilterGraph);
  const auto query = [&](REFIID iid, auto& pointer) {
    pointer.Reset();
    if (SUCCEEDED(result)) result = graph->builder->QueryInterface(iid, pointer.PutVoid());
  };
  query(IID_IMediaPosition, graph->position);
  query(IID_IMediaControl, graph->control);
  query(IID_IMediaSeeking, graph->seeking);
  query(IID_IBasicVideo, graph->basicVideo);
  query(IID_IBasicAudio, graph->basicAudio);
  query(IID_IVideoWindow, graph->videoWindow);
  query(IID_IMediaEventEx, graph->events);
  graph->rotCookie = 0;
  return result;
}

HRESULT ReleaseGraph(MediaFileGraph* graph) {
  if (!graph->builder) return S_OK;
  if (graph->rotCookie != 0) DirectShow::RemoveGraphFromRot(std::exchange(graph->rotCookie, 0));
  graph->notifyWindow.Detach();
  CutOff(*graph);

  graph->videoGrabber.Reset();
  graph->audioGrabber.Reset();
  graph->events.Reset();
  graph->position.Reset();
  graph->control.Reset();
  graph->seeking.Reset();
  graph->videoWindow.Reset();
  graph->basicVideo.Reset();
  graph->basicAudio.Reset();
  graph->builder.Reset();
  return S_OK;
}

HRESULT ReInitGraph(MediaFileGraph* graph) {
  ReleaseGraph(graph);
  return InitGraph(graph);
}

bool OpenMediaFile(GraphState* state) {
  if (!state || !IsWindow(state->settings.ownerWindow)) return false;
  state->graph = std::make_unique<MediaFileGraph>(state);
  MediaFileGraph* const graph = state->graph.get();
  if (FAILED(ReInitGraph(graph))) return false;

  Log(L"Openning Media File %s.\n", state->fileName.c_str());
  if (!graph->pacing.Start(graph)) return false;
  const HRESULT result = BuildGraph(graph);
  Log(L"Opened Media File,Result = %8x.\n", result);
  return SUCCEEDED(result);
}

bool CloseMediaFile(GraphState* state) {
  if (!state || !state->graph) return false;
  Log(L"Closing media file.\n");
  state->graph->notifyWindow.Detach();
  // The pacing thread reads the graph's position, so it ends first.
  state->graph->pacing.Stop();
  const HRESULT result = ReleaseGraph(state->graph.get());
  state->graph.reset();
  Log(L"Closed media file.\n");
  return SUCCEEDED(result);
}

bool ControlMediaFile(GraphState* state, uint32_t command) {
  return state && state->graph && SUCCEEDED(RunCommand(*state->graph, command));
}

HRESULT InitComApartment() { return CoInitialize(nullptr); }

}  // namespace ZaMedia
