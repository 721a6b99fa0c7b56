#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "frame/base/lock.h"
#include "platform/aggregatable_object.h"
#include "platform/directshow/interfaces.h"

namespace DirectShow {

class Pin;

// The base of a source, transform or renderer filter. A subclass has its pins as members; they
// enrol themselves and share the filter's reference count. It adds interfaces by deriving from
// WithInterfaces<Filter, ...> and extending FindInterface.
class Filter : public AggregatableObject<IBaseFilter> {
 public:
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* vendor) override;

  // Held during changes of state and of connections. A streaming thread must not take it: OnStop
  // may be waiting for that thread.
  YBASELIB::YLock* StateLock() { return &stateLock_; }

  // These take no lock that a change of state holds, so streaming threads may call them.
  FILTER_STATE State() const { return state_; }
  // The clock's time since the start that Run gave; nothing without a clock.
  std::optional<REFERENCE_TIME> StreamTime();
  // Sends an EC_ event to the graph.
  HRESULT NotifyEvent(long code, LONG_PTR first = 0, LONG_PTR second = 0);
  // Null outside a graph. No reference is held on it.
  IFilterGraph* Graph() const { return graph_; }

 protected:
  explicit Filter(REFCLSID classId, IUnknown* outer = nullptr);

  void* FindInterface(REFIID iid) override;

  // Called under the state lock, with State() changed already. The way between stopped and running
  // always leads through paused, except that OnStop may follow OnRun directly.

  // Stopped to paused. The allocators are committed; a failure leaves the filter stopped.
  virtual HRESULT OnStart() { return S_OK; }
  virtual void OnRun() {}
  // Running to paused.
  virtual void OnPause() {}
  // The allocators are decommitted, so a thread that waits for a buffer has been woken.
  virtual void OnStop() {}

 private:
  friend class Pin;
  void AddPin(Pin* pin);
  HRESULT Start();
  void DeactivatePins();

  const CLSID classId_;
  std::vector<Pin*> pins_;  // Inputs first, each direction in the order of construction.

  YBASELIB::YLock stateLock_;
  std::atomic<FILTER_STATE> state_ = State_Stopped;
  std::atomic<IFilterGraph*> graph_ = nullptr;
  wchar_t name_[MAX_FILTER_NAME] = L"";

  YBASELIB::YLock clockLock_;
  ComPtr<IReferenceClock> clock_;
  REFERENCE_TIME start_ = 0;
};

}  // namespace DirectShow
