#include "platform/directshow/filter.h"

#include <algorithm>

#include "platform/directshow/enumerator.h"
#include "platform/directshow/pin.h"

namespace DirectShow {

using YBASELIB::YAutoLock;

Filter::Filter(REFCLSID classId, IUnknown* outer) : AggregatableObject(outer), classId_(classId) {}

void* Filter::FindInterface(REFIID iid) {
  const bool offered = iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist;
  return offered ? static_cast<IBaseFilter*>(this) : nullptr;
}

void Filter::AddPin(Pin* pin) {
  pins_.insert(std::ranges::upper_bound(pins_, pin->Direction(), {}, &Pin::Direction), pin);
}

HRESULT Filter::GetClassID(CLSID* classId) {
  if (!classId) return E_POINTER;
  *classId = classId_;
  return S_OK;
}

HRESULT Filter::Start() {
  state_ = State_Paused;
  HRESULT result = S_OK;
  for (Pin* pin : pins_) {
    if (SUCCEEDED(result) && pin->IsConnected()) result = pin->Activate();
  }
  if (SUCCEEDED(result)) result = OnStart();
  if (FAILED(result)) DeactivatePins();
  return result;
}

void Filter::DeactivatePins() {
  state_ = State_Stopped;
  for (Pin* pin : pins_) {
    if (pin->IsConnected()) pin->Deactivate();
  }
}

HRESULT Filter::Stop() {
  YAutoLock guard(&stateLock_);
  if (state_ == State_Stopped) return S_OK;
  DeactivatePins();
  OnStop();
  return S_OK;
}

HRESULT Filter::Pause() {
  YAutoLock guard(&stateLock_);
  if (state_ == State_Stopped) return Start();
  if (state_.exchange(State_Paused) == State_Running) OnPause();
  return S_OK;
}

HRESULT Filter::Run(REFERENCE_TIME start) {
  YAutoLock guard(&stateLock_);
  if (state_ == State_Running) return S_OK;
  {
    YAutoLock clockGuard(&clockLock_);
    start_ = start;
  }
  if (state_ == State_Stopped) {
    if (const HRESULT result = Start(); FAILED(result)) return result;
  }
  state_ = State_Running;
  OnRun();
  return S_OK;
}

HRESULT Filter::GetState(DWORD /*timeoutMs*/, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  return S_OK;
}

HRESULT Filter::SetSyncSource(IReferenceClock* clock) {
  YAutoLock guard(&clockLock_);
  clock_ = ComPtr<IReferenceClock>(clock);
  return S_OK;
}

HRESULT Filter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  YAutoLock guard(&clockLock_);
  *clock = ComPtr(clock_).Detach();
  return S_OK;
}

std::optional<REFERENCE_TIME> Filter::StreamTime() {
  YAutoLock guard(&clockLock_);
  REFERENCE_TIME now = 0;
  if (!clock_ || FAILED(clock_->GetTime(&now))) return std::nullopt;
  return now - start_;
}

HRESULT Filter::EnumPins(IEnumPins** pins) {
  const auto pinAt = [self = ComPtr<Filter>(this)](ULONG index) {
    return ComPtr<IPin>(index < self->pins_.size() ? self->pins_[index] : nullptr);
  };
  return Enumerate<IPin>(pinAt, pins);
}

HRESULT Filter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  const auto found = std::ranges::find(pins_, id, &Pin::Name);
  *pin = found == pins_.end() ? nullptr : ComPtr<IPin>(*found).Detach();
  return *pin ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT Filter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  lstrcpynW(info->achName, name_, MAX_FILTER_NAME);
  info->pGraph = ComPtr<IFilterGraph>(graph_).Detach();
  return S_OK;
}

HRESULT Filter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  YAutoLock guard(&stateLock_);
  graph_ = graph;
  lstrcpynW(name_, name ? name : L"", MAX_FILTER_NAME);
  return S_OK;
}

HRESULT Filter::QueryVendorInfo(LPWSTR* /*vendor*/) { return E_NOTIMPL; }

HRESULT Filter::NotifyEvent(long code, LONG_PTR first, LONG_PTR second) {
  const auto sink = ComPtr<IFilterGraph>(graph_).As<IMediaEventSink>();
  return sink ? sink->Notify(code, first, second) : VFW_E_NOT_IN_GRAPH;
}

}  // namespace DirectShow
