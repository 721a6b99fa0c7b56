// The driver's life: start, change of settings, stop, and the frames on their way to the sink.
#include "video/capture/ds_capture.h"

#include "platform/directshow/graph.h"
#include "video/capture/capture_devices.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

// Taken for a frame rate below 1.
constexpr int kDefaultFrameRate = 15;

}  // namespace

CDSCapture::CDSCapture() = default;

CDSCapture::~CDSCapture() {
  if (graph_ || builder_) StopCapture();
}

void CDSCapture::StoreParams(const CaptureParams& params) {
  params_ = params;
  if (params_.FrameRate < 1) params_.FrameRate = kDefaultFrameRate;
}

int CDSCapture::StartCapture(const CaptureParams* params, CVideoDataCallback* sink) {
  if (!params) return 0;
  VideoLog(
      L"<CDSCapture::StartCapture>,Start capturing,device = %d,width = %d,height = %d,framerate = "
      L"%d,inputindex = %d,videostandand = %d,threadid = %d!\n",
      params->DeviceIndex, params->Width, params->Height, params->FrameRate, params->InputIndex,
      params->VideoStandard, static_cast<int>(GetCurrentThreadId()));
  StoreParams(*params);
  sink_ = sink;
  if (!InitDevice(params_.DeviceIndex)) {
    VideoLog(L"<CDSCapture::StartCapture>,Failed to InitDevice device!\n");
    return 0;
  }
  SetVideoStandard(params->VideoStandard);
  if (!BuildGraph(params)) {
    VideoLog(L"<CDSCapture::StartCapture>,Failed to BuildCaptureGraph!\n");
    return 0;
  }
  if (!StartView()) {
    VideoLog(L"<CDSCapture::StartCapture>,Failed to StartView!\n");
    return 0;
  }
  if (crossbarInputs_ > 0) SetInputIndex(params->InputIndex);
  VideoLog(
      L"<CDSCapture::StartCapture>,Start capture succeed,device = %d,width = %d,height = %d!\n",
      params_.DeviceIndex, static_cast<int>(format_.biWidth), static_cast<int>(format_.biHeight));
  return 1;
}

int CDSCapture::SetParam(const CaptureParams* params) {
  if (!params) return 0;
  VideoLog(
      L"<CDSCapture::SetParam>,device = %d,width = %d,height = %d,framerate = %d,inputindex = "
      L"%d,videostandand = %d,threadid = %d!\n",
      params->DeviceIndex, params->Width, params->Height, params->FrameRate, params->InputIndex,
      params->VideoStandard, static_cast<int>(GetCurrentThreadId()));
  // A graph that cannot be built or run delivers nothing. The caller must know, and the next call
  // must not take these settings for those of a running graph: without a device it starts afresh.
  if (params->DeviceIndex != params_.DeviceIndex || !capture_ || !builder_) {
    StopCapture();
    if (StartCapture(params, sink_)) return 1;
    StopCapture();
    return 0;
  }
  const int keptInput = params_.InputIndex;
  const int keptStandard = params_.VideoStandard;
  if (params->Width != params_.Width || params->Height != params_.Height ||
      params->FrameRate != params_.FrameRate) {
    StopView();
    TearDownGraph();
    StoreParams(*params);
    if (!BuildGraph(&params_) || !StartView()) {
      StopCapture();
      return 0;
    }
  }
  if (crossbarInputs_ > 0 && params->InputIndex != keptInput) SetInputIndex(params->InputIndex);
  if (params->VideoStandard != keptStandard) SetVideoStandard(params->VideoStandard);
  params_ = *params;
  return 1;
}

void CDSCapture::StopCapture() {
  VideoLog(L"<CDSCapture::StopCapture>,Stopping capture!\n");
  StopView();
  TearDownGraph();
  capture_.Reset();
  graph_.Reset();
  builder_.Reset();
  VideoLog(L"<CDSCapture::StopCapture>,Stoped Capture!\n");
}

void CDSCapture::GetFormat(BITMAPINFOHEADER* format) {
  if (format) *format = format_;
}

HRESULT CDSCapture::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid != IID_ISampleGrabberCB && iid != IID_IUnknown) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<ISampleGrabberCB*>(this);
  return S_OK;
}

HRESULT CDSCapture::SampleCB(double, IMediaSample*) { return S_OK; }

HRESULT CDSCapture::BufferCB(double time, BYTE* buffer, long length) {
  if (sink_) sink_->OnVideoDataCallback(time, buffer, length);
  return S_OK;
}

int CDSCapture::InitDevice(int deviceIndex) {
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_ALL, IID_IGraphBuilder,
                              graph_.PutVoid())) ||
      !graph_) {
    VideoLog(L"<CDSCapture::InitDevice>,Failed to create filter graph!\n");
    return 0;
  }
  if (!GetDefaultCapDevice(deviceIndex, capture_.Put()) || !capture_) {
    VideoLog(L"<CDSCapture::InitDevice>,Not found video capture device!\n");
    return 0;
  }
  if (FAILED(graph_->AddFilter(capture_.Get(), L"Cap"))) {
    VideoLog(L"<CDSCapture::InitDevice>,Failed to add video capture filter to graph!\n");
    return 0;
  }
  if (FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_ICaptureGraphBuilder2, builder_.PutVoid())) ||
      !builder_) {
    VideoLog(L"<CDSCapture::InitDevice>,Failed to create CaptureGraphBuilder2!\n");
    return 0;
  }
  if (const HRESULT result = builder_->SetFiltergraph(graph_.Get()); FAILED(result)) {
    VideoLog(L"<CDSCapture::InitDevice>,Failed to Setfiltergraph,hr = %8x!\n",
             static_cast<unsigned>(result));
    return 0;
  }
  return 1;
}

int CDSCapture::GetDefaultCapDevice(int deviceIndex, IBaseFilter** capture) {
  if (!capture) {
    VideoLog(L"<CDSCapture::GetDefaultCapDevice>,ppCap is NULL\n");
    return 0;
  }
  *capture = nullptr;
  int position = 0;
  int result = 0;
  const DeviceWalk walk = WalkVideoInputDevices([&](IMoniker* moniker, IPropertyBag* bag) {
    if (position++ != deviceIndex) return true;
    if (bag) {
      const HRESULT bound = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                  reinterpret_cast<void**>(capture));
      if (FAILED(bound)) {
        VideoLog(
            L"<CDSCapture::GetDefaultCapDevice>,Failed To BindToObject IBaseFilter,hr = "
            L"%08x.\n",
            static_cast<unsigned>(bound));
      }
      result = bound == S_OK ? 1 : 0;
    }
    return false;
  });
  if (walk == DeviceWalk::kNoDeviceEnumerator) {
    VideoLog(L"<CDSCapture::GetDefaultCapDevice>,Failed to create system device enum!\n");
  } else if (walk == DeviceWalk::kNoClassEnumerator) {
    VideoLog(L"<CDSCapture::GetDefaultCapDevice>,Failed to create class enumerator!\n");
  }
  return result;
}

int CDSCapture::StartView() {
  if (!control_) return 0;
  if (const HRESULT result = control_->Run(); FAILED(result)) {
    VideoLog(L"<CDSCapture::StartView>,Cannot start graph,hr = %8x!\n",
             static_cast<unsigned>(result));
    StopFilters();
    return 0;
  }
  return 1;
}

void CDSCapture::StopFilters() {
  ComPtr<IEnumFilters> filters;
  if (!graph_ || FAILED(graph_->EnumFilters(filters.Put())) || !filters) return;
  for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.Put(), nullptr) == S_OK;) {
    filter->Stop();
  }
}

void CDSCapture::StopView() {
  if (control_ && FAILED(control_->Stop())) {
    VideoLog(L"<CDSCapture::StopView>,Cannot stop graph!\n");
  }
}

void CDSCapture::TearDownGraph() {
  control_.Reset();
  if (capture_) NukeDownstrea(capture_.Get());
  if (grabberFilter_) {
    NukeDownstrea(grabberFilter_.Get());
    grabberFilter_.Reset();
  }
  renderCapture_ = nullptr;
  grabber_.Reset();
  crossbar_.reset();
  crossbarInputs_ = 0;
}

void CDSCapture::NukeDownstrea(IBaseFilter* filter) {
  if (!filter) {
    VideoLog(L"<CDSCapture::NukeDownstrea>,Invalid param!\n");
    return;
  }
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put())) || !pins) return;
  pins->Reset();
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) {
    ComPtr<IPin> peer;
    if (FAILED(pin->ConnectedTo(peer.Put())) || !peer) continue;
    PIN_INFO info = {};
    if (FAILED(peer->QueryPinInfo(&info))) break;
    const ComPtr<IBaseFilter> peerFilter = ComPtr<IBaseFilter>::Adopt(info.pFilter);
    if (info.dir != PINDIR_INPUT) continue;
    NukeDownstrea(peerFilter.Get());
    if (graph_) {
      graph_->Disconnect(peer.Get());
      graph_->Disconnect(pin.Get());
      graph_->RemoveFilter(peerFilter.Get());
    }
  }
}

}  // namespace YVideo
