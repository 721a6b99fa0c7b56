#include "video/capture/video_crossbar.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <utility>

#include "platform/directshow/graph.h"

namespace YVideo {
namespace {

// Connector types from this one up are audio.
constexpr long kFirstAudioConnector = PhysConn_Audio_Tuner;

struct ConnectorName {
  long type;
  const wchar_t* name;
};

constexpr ConnectorName kConnectorNames[] = {
    {PhysConn_Video_Tuner, L"Video Tuner"},
    {PhysConn_Video_Composite, L"Video Composite"},
    {PhysConn_Video_SVideo, L"Video SVideo"},
    {PhysConn_Video_RGB, L"Video RGB"},
    {PhysConn_Video_YRYBY, L"Video YRYBY"},
    {PhysConn_Video_SerialDigital, L"Video SerialDigital"},
    {PhysConn_Video_ParallelDigital, L"Video ParallelDigital"},
    {PhysConn_Video_SCSI, L"Video SCSI"},
    {PhysConn_Video_AUX, L"Video AUX"},
    {PhysConn_Video_1394, L"Video 1394"},
    {PhysConn_Video_USB, L"Video USB"},
    {PhysConn_Video_VideoDecoder, L"Video Decoder"},
    {PhysConn_Video_VideoEncoder, L"Video Encoder"},
    {PhysConn_Audio_Tuner, L"Audio Tuner"},
    {PhysConn_Audio_Line, L"Audio Line"},
    {PhysConn_Audio_Mic, L"Audio Mic"},
    {PhysConn_Audio_AESDigital, L"Audio AESDigital"},
    {PhysConn_Audio_SPDIFDigital, L"Audio SPDIFDigital"},
    {PhysConn_Audio_SCSI, L"Audio SCSI"},
    {PhysConn_Audio_AUX, L"Audio AUX"},
    {PhysConn_Audio_1394, L"Audio 1394"},
    {PhysConn_Audio_USB, L"Audio USB"},
    {PhysConn_Audio_AudioDecoder, L"Audio Decoder"},
};

// The crossbar's pins in enumeration order: its inputs, then its outputs.
std::vector<ComPtr<IPin>> AllPins(IAMCrossbar* crossbar, bool* enumerated) {
  std::vector<ComPtr<IPin>> pins;
  const ComPtr<IBaseFilter> filter = ComPtr<IAMCrossbar>(crossbar).As<IBaseFilter>();
  ComPtr<IEnumPins> walk;
  *enumerated = filter && SUCCEEDED(filter->EnumPins(walk.Put())) && walk;
  if (!*enumerated) return pins;
  for (ComPtr<IPin> pin; walk->Next(1, pin.Put(), nullptr) == S_OK;) pins.push_back(pin);
  return pins;
}

}  // namespace

CVideoCrossbar::CVideoCrossbar(IPin* startPin, HRESULT* result) : startPin_(startPin) {
  RoutingList.reset(new (std::nothrow) std::list<SavedRoute>);
  const HRESULT built = RoutingList ? BuildRoutingList(startPin_, &root_, 0) : E_OUTOFMEMORY;
  if (result) *result = built;
}

CVideoCrossbar::~CVideoCrossbar() { DestroyRoutingList(); }

HRESULT CVideoCrossbar::BuildRoutingList(IPin* input, CrossbarRoute* step, int depth) {
  if (!input || !step) return E_POINTER;
  const HRESULT end = depth == 0 ? E_FAIL : S_FALSE;
  ComPtr<IPin> connected;
  if (FAILED(input->ConnectedTo(connected.Put())) || !connected) return end;
  PIN_INFO info = {};
  if (FAILED(connected->QueryPinInfo(&info))) return S_OK;
  const ComPtr<IBaseFilter> filter = ComPtr<IBaseFilter>::Adopt(info.pFilter);
  const ComPtr<IAMCrossbar> crossbar = filter.As<IAMCrossbar>();
  if (!crossbar) return end;

  long outputs = 0;
  long inputs = 0;
  crossbar->get_PinCounts(&outputs, &inputs);
  long outputIndex = 0;
  GetCrossbarIndexFromPin(crossbar.Get(), &outputIndex, FALSE, connected.Get());
  long relatedOutput = -1;
  long outputType = 0;
  crossbar->get_CrossbarPinInfo(FALSE, outputIndex, &relatedOutput, &outputType);

  for (long inputIndex = 0; inputIndex < inputs; ++inputIndex) {
    long relatedInput = -1;
    long inputType = 0;
    crossbar->get_CrossbarPinInfo(TRUE, inputIndex, &relatedInput, &inputType);
    if (inputType >= kFirstAudioConnector) continue;
    if (crossbar->CanRoute(outputIndex, inputIndex) != S_OK) continue;

    IPin* inputPin = nullptr;
    GetCrossbarPinAtIndex(crossbar.Get(), inputIndex, TRUE, &inputPin);
    CrossbarRoute next = {};
    next.downstream = step;
    step->upstream = &next;
    step->crossbar = crossbar.Get();
    step->inputIndex = inputIndex;
    step->outputIndex = outputIndex;
    step->relatedInputIndex = relatedInput;
    step->relatedOutputIndex = relatedOutput;
    step->inputType = inputType;
    step->outputType = outputType;
    step->depth = depth;
    const HRESULT further = BuildRoutingList(inputPin, &next, depth + 1);
    // `next` ends with this round, and the router keeps `root_`.
    step->upstream = nullptr;
    if (further == S_FALSE) SaveRouting(step);
  }
  return S_OK;
}

HRESULT CVideoCrossbar::SaveRouting(CrossbarRoute* step) try {
  if (!RoutingList) return E_POINTER;
  SavedRoute route;
  route.steps.resize(static_cast<size_t>(step->depth) + 1);
  size_t element = 0;
  for (const CrossbarRoute* from = step; from && element < route.steps.size();
       from = from->downstream, ++element) {
    route.steps[element] = *from;
    route.crossbars.emplace_back(from->crossbar);
  }
  // The links point into the steps' own storage, which moving the route keeps.
  for (size_t i = 0; i < route.steps.size(); ++i) {
    route.steps[i].upstream = i > 0 ? &route.steps[i - 1] : nullptr;
    route.steps[i].downstream = i + 1 < route.steps.size() ? &route.steps[i + 1] : nullptr;
  }
  RoutingList->push_back(std::move(route));
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_FAIL;
}

HRESULT CVideoCrossbar::DestroyRoutingList() {
  if (!RoutingList) return E_POINTER;
  // Each route gives back the references on its crossbars.
  while (!RoutingList->empty()) RoutingList->pop_front();
  return S_OK;
}

const CVideoCrossbar::SavedRoute* CVideoCrossbar::RouteAt(long index) const {
  if (!RoutingList || index < 0 || static_cast<size_t>(index) >= RoutingList->size()) {
    return nullptr;
  }
  return &*std::next(RoutingList->begin(), index);
}

HRESULT CVideoCrossbar::GetInputCount(long* count) {
  if (!count || !RoutingList) return E_POINTER;
  *count = static_cast<long>(RoutingList->size());
  return S_OK;
}

HRESULT CVideoCrossbar::GetInputIndex(long* index) {
  if (!index) return E_POINTER;
  *index = currentIndex_;
  return S_OK;
}

HRESULT CVideoCrossbar::GetInputType(long index, long* type) {
  if (!type || !RoutingList) return E_POINTER;
  const SavedRoute* route = RouteAt(index);
  if (!route) return E_FAIL;
  *type = route->steps.front().inputType;
  return S_OK;
}

HRESULT CVideoCrossbar::GetInputName(long index, wchar_t* buffer, int length) {
  if (!RoutingList) return E_POINTER;
  const SavedRoute* route = RouteAt(index);
  if (!route || !buffer) return E_FAIL;
  return StringFromPinType(buffer, length, route->steps.front().inputType) ? S_OK : E_FAIL;
}

void CVideoCrossbar::Switch(const SavedRoute& route, long index, HRESULT* result) {
  for (const CrossbarRoute& step : route.steps) {
    *result = step.crossbar->Route(step.outputIndex, step.inputIndex);
    if (step.relatedOutputIndex != -1 && step.relatedInputIndex != -1) {
      step.crossbar->Route(step.relatedOutputIndex, step.relatedInputIndex);
    }
  }
  currentIndex_ = index;
}

HRESULT CVideoCrossbar::SetInputIndex(long index) {
  if (!RoutingList) return E_POINTER;
  const SavedRoute* route = RouteAt(index);
  if (!route) return E_FAIL;
  HRESULT result = E_FAIL;
  Switch(*route, index, &result);
  return result;
}

HRESULT CVideoCrossbar::SetInputIndexByType(long type) {
  if (!RoutingList) return E_POINTER;
  long index = 0;
  for (const SavedRoute& route : *RoutingList) {
    if (route.steps.front().inputType == type) {
      HRESULT result = E_FAIL;
      Switch(route, index, &result);
      return result;
    }
    ++index;
  }
  return E_FAIL;
}

HRESULT CVideoCrossbar::GetCrossbarPinAtIndex(IAMCrossbar* crossbar, long index, BOOL input,
                                              IPin** pin) {
  if (!crossbar || !pin) return E_POINTER;
  *pin = nullptr;
  long outputs = 0;
  long inputs = 0;
  if (FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return E_FAIL;
  const long wanted = input ? index : inputs + index;
  bool enumerated = false;
  const std::vector<ComPtr<IPin>> pins = AllPins(crossbar, &enumerated);
  if (wanted < 0 || static_cast<size_t>(wanted) >= pins.size()) return E_FAIL;
  // The filter keeps its pin alive.
  *pin = pins[static_cast<size_t>(wanted)].Get();
  return S_OK;
}

HRESULT CVideoCrossbar::GetCrossbarIndexFromPin(IAMCrossbar* crossbar, long* index, BOOL input,
                                                IPin* pin) {
  if (!crossbar || !index || !pin) return E_POINTER;
  long outputs = 0;
  long inputs = 0;
  if (FAILED(crossbar->get_PinCounts(&outputs, &inputs))) return E_FAIL;
  bool enumerated = false;
  const std::vector<ComPtr<IPin>> pins = AllPins(crossbar, &enumerated);
  if (!enumerated) return E_FAIL;
  for (size_t position = 0; position < pins.size(); ++position) {
    if (pins[position].Get() != pin) continue;
    *index = input ? static_cast<long>(position) : static_cast<long>(position) - inputs;
    return S_OK;
  }
  return E_FAIL;
}

BOOL CVideoCrossbar::StringFromPinType(wchar_t* buffer, int length, long type) {
  if (!buffer || length <= 0) return FALSE;
  const wchar_t* name = L"Unknown";
  for (const ConnectorName& entry : kConnectorNames) {
    if (entry.type == type) name = entry.name;
  }
  const size_t copied = std::min(wcslen(name), static_cast<size_t>(length) - 1);
  wmemcpy(buffer, name, copied);
  buffer[copied] = L'\0';
  return TRUE;
}

}  // namespace YVideo
