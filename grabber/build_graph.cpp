// BuildGraph and its steps.

#include <algorithm>
#include <cwchar>

#include "frame/host_logger.h"
#include "grabber/media_file_graph.h"
#include "platform/directshow/graph.h"

namespace ZaMedia {
namespace {

using DirectShow::MediaType;
using FRAMEWORKSDK::Log;

// Negative, so FAILED is true for it and OpenMediaFile returns false.
constexpr HRESULT kBuildFailed = -1;

// Looking for video in such a file would only make the graph try every decoder.
constexpr const wchar_t* kAudioOnlyExtensions[] = {L"mp3", L"mpa", L"cda", L"wma", L"wax", L"fla",
                                                   L"wav", L"mid", L"vqf", L"ra",  L"ram", L"aac"};

// Null unless the file's extension is one of those.
const wchar_t* AudioOnlyExtension(const std::wstring& fileName) {
  // Only the last dot counts: clip.mp3.avi is looked up as avi. A name without a dot gives null,
  // so the return line has to test dot before the lambda reads from dot + 1.
  const wchar_t* const dot = std::wcsrchr(fileName.c_str(), L'.');
  const auto matches = [dot](const wchar_t* known) { return _wcsicmp(dot + 1, known) == 0; };
  return dot && std::ranges::any_of(kAudioOnlyExtensions, matches) ? dot + 1 : nullptr;
}

bool Fail(const wchar_t* message) {
  Log(message);
  return false;
}

bool AddGrabbers(MediaFileGraph& graph) {
  const auto audioFilter =
      ComPtr<IUnknown>::Adopt(CSampleGrabber::CreateInstance(nullptr, nullptr));
  graph.audioGrabber = audioFilter.As<IGrabberSample>(IID_IGrabberSample);
  if (!graph.audioGrabber) return Fail(L"Create audio sample grabber failed.\n");
  if (FAILED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_ALL, IID_ISampleGrabber,
                              graph.videoGrabber.PutVoid()))) {
    return Fail(L"Create video sample grabber failed.\n");
  }
  if (FAILED(graph.builder->AddFilter(audioFilter.As<IBaseFilter>().Get(), L"GrabberA"))) {
    return Fail(L"Add audio sample grabber filter to graph builder failed.\n");
  }
  if (FAILED(graph.builder->AddFilter(graph.videoGrabber.As<IBaseFilter>().Get(), L"GrabberV"))) {
    return Fail(L"Add video sample grabber filter to graph builder failed.\n");
  }
  return true;
}

// Has to run before the branches connect: the media types tell the grabbers what to accept, so
// that the graph puts in decoders which deliver RGB24 and PCM.
void SetGrabbedTypes(MediaFileGraph& graph) {
  const MediaType rgb24(MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo);
  const MediaType pcm(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
  graph.videoGrabber->SetMediaType(&rgb24);
  graph.audioGrabber->SetAcceptedMediaType(&pcm);
}

// False means that the file counts as having no video, not that the build has failed;
// BuildAudioBranch still gets its turn.
bool BuildVideoBranch(MediaFileGraph& graph, IBaseFilter* source) {
  if (const wchar_t* const extension = AudioOnlyExtension(graph.state->fileName)) {
    Log(L"Detect media file no video by exname,exname = %s.\n", extension);
    return false;
  }
  const auto grabber = graph.videoGrabber.As<IBaseFilter>();
  const auto connects = [&](const ComPtr<IPin>& output) {
    return SUCCEEDED(graph.builder->Connect(output.Get(), DirectShow::GetInPin(grabber.Get(), 0)));
  };
  // Pins are tried in turn up to the first that connects. Connect may add splitters and decoders
  // on the way, which is why BuildAudioBranch searches the whole graph afterwards.
  if (std::ranges::none_of(DirectShow::Pins(source, PINDIR_OUTPUT), connects)) {
    return Fail(L"Connect source filter to video sample grabber filter failed.\n");
  }
  Log(L"Connect source filter to video sample grabber filter success.\n");
  // Continues the branch past the grabber to a renderer. Only the connection above and the media
  // type below decide whether there is video.
  graph.builder->Render(DirectShow::GetOutPin(grabber.Get(), 0));

  MediaType type;
  graph.videoGrabber->GetConnectedMediaType(type.Put());
  const VIDEOINFOHEADER* const info = DirectShow::VideoInfoOf(type);
  if (!info) return false;
  GraphState::Results& results = graph.state->results;
  // A frame time of 0 leaves the rate as it was. Otherwise 400,000 units of 100 ns give 10,000,000
  // / 400,000 = 25 fps.
  if (info->AvgTimePerFrame != 0) {
    results.frameRate = static_cast<double>(DirectShow::kUnitsPerSecond) / info->AvgTimePerFrame;
  }
  const BITMAPINFOHEADER& format = results.videoFormat = info->bmiHeader;
  Log(L"Grabber video format,compression = %u,width = %d,height = %d,bitcount = %d,"
      L"framerate = %.1ffps\n",
      format.biCompression, format.biWidth, format.biHeight, format.biBitCount, results.frameRate);

  // The callback gets the data directly, so the grabber need not keep a copy. With one-shot on,
  // the graph would stop after its first sample.
  graph.videoGrabber->SetBufferSamples(FALSE);
  graph.videoGrabber->SetOneShot(FALSE);
  graph.videoGrabber->SetCallback(&graph.videoCallback, DirectShow::kCallBufferCB);
  return true;
}

// The audio comes from the source itself, or from the splitter that the video branch brought in.
bool BuildAudioBranch(MediaFileGraph& graph) {
  const auto grabber = graph.audioGrabber.As<IBaseFilter>();
  // The grabber is itself among the graph's filters and must not be connected to its own input.
  // The search ends at the first filter that connects.
  const auto connects = [&](const ComPtr<IBaseFilter>& filter) {
    return filter != grabber &&
           SUCCEEDED(DirectShow::ConnectFilters(graph.builder.Get(), filter.Get(), grabber.Get()));
  };
  if (std::ranges::none_of(DirectShow::Filters(graph.builder.Get()), connects)) {
    return Fail(L"Connect source filter to audio sample grabber filter failed.\n");
  }
  Log(L"Connect source filter to audio sample grabber filter success.\n");
  graph.builder->Render(DirectShow::GetOutPin(grabber.Get(), 0));

  MediaType type;
  graph.audioGrabber->GetConnectedMediaType(type.Put());
  const WAVEFORMATEX* const format = DirectShow::WaveFormatOf(type);
  if (!format) return false;
  // Stored before the callback is set, because CSampleGrabberCBA::BufferCB takes the sample size
  // for its volume scaling from here.
  graph.state->results.audioFormat = *format;
  Log(L"Grabber audio format,FormatTag = %u,SamplesPerSec = %d,Channels = %d,BitsPerSample = %d.\n",
      format->wFormatTag, format->nSamplesPerSec, format->nChannels, format->wBitsPerSample);

  graph.audioGrabber->SetCallback(&graph.audioCallback, DirectShow::kCallBufferCB);
  return true;
}

// Without video every call fails, which does no harm.
void EmbedVideoWindow(IVideoWindow* window, HWND owner) {
  RECT client = {};
  GetClientRect(owner, &client);
  window->put_Owner(reinterpret_cast<OAHWND>(owner));
  window->put_WindowStyle(WS_CHILD);
  DirectShow::PlaceWindow(window, client);
  window->put_Visible(OATRUE);
  // Mouse and keyboard messages that reach the video window are passed on to the owner.
  window->put_MessageDrain(reinterpret_cast<OAHWND>(owner));
  const HRESULT result = window->SetWindowForeground(OAFALSE);
  if (FAILED(result)) Log(L"Put render window failed,hr = %u.\n", result);
}

void RouteEvents(MediaFileGraph& graph) {
  const HWND window = graph.state->settings.notifyWindow;
  // The graph is told of the window only after Attach has succeeded. If it fails, the build goes
  // on without event messages.
  if (!graph.notifyWindow.Attach(window, &graph, graph.events.Get(), &graph.state->notifyMessage)) {
    return;
  }
  const HRESULT result =
      graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_GRAPHNOTIFY, 0);
  if (FAILED(result)) Log(L"Set notify window failed,hr = %u.\n", result);
}

}  // namespace

// Needs the interfaces that InitGraph has filled in. One branch is enough to go on, but a failed
// duration query fails the build as well, since its result is what the caller gets.
HRESULT BuildGraph(MediaFileGraph* graph) {
  GraphState& state = *graph->state;
  if (!AddGrabbers(*graph)) return kBuildFailed;
  ComPtr<IBaseFilter> source;
  if (FAILED(graph->builder->AddSourceFilter(state.fileName.c_str(), L"Grabber Source",
                                             source.Put()))) {
    Log(L"Add file source filter to graph builder failed.\n");
    return kBuildFailed;
  }
  SetGrabbedTypes(*graph);

  state.results.hasVideo = BuildVideoBranch(*graph, source.Get());
  state.results.hasAudio = BuildAudioBranch(*graph);
  if (!state.results.hasVideo && !state.results.hasAudio) {
    Log(L"Not found audio and video in source file.\n");
    return kBuildFailed;
  }
  EmbedVideoWindow(graph->videoWindow.Get(), state.settings.ownerWindow);
  RouteEvents(*graph);

  const HRESULT result = graph->position->get_Duration(&state.results.duration);
  if (FAILED(result)) {
    Log(L"Get duration failed,hr = %u.\n", result);
  } else {
    // ReleaseGraph takes the entry out again by this cookie, and reads a cookie of 0 as no entry.
    DirectShow::AddGraphToRot(graph->builder.Get(), &graph->rotCookie);
  }
  Log(L"Render file result = %u.\n", result);
  return result;
}

}  // namespace ZaMedia
