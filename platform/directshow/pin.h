#pragma once

#include <string>

#include "platform/directshow/filter.h"
#include "platform/directshow/media_type.h"

namespace DirectShow {

// What input and output pins have in common. A pin is a member of its filter, and its name is its
// id too. Connections change only while the filter is stopped, under its state lock.
class Pin : public IPin {
 public:
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;
  virtual ~Pin() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return filter_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return filter_.Release(); }

  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** peer) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;

  // S_OK for a type that the pin can work with.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) = 0;
  // The pin's preferred types, best first; VFW_S_NO_MORE_ITEMS past them. None by default.
  virtual HRESULT GetMediaType(int position, MediaType* type);
  // Adopts a checked type: on connecting, and when a sample brings a new one.
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE& type);

  Filter& Owner() const { return filter_; }
  const std::wstring& Name() const { return name_; }
  PIN_DIRECTION Direction() const { return direction_; }
  bool IsConnected() const { return static_cast<bool>(peer_); }
  IPin* Peer() const { return peer_.Get(); }
  // Empty while not connected.
  MediaType Type() const;

 protected:
  Pin(Filter& filter, PIN_DIRECTION direction, std::wstring name);

  // The interface with that id, without a new reference, or null.
  virtual void* FindInterface(REFIID iid);

  // The last step of connecting, with Peer() and Type() set; a failure undoes the connection.
  virtual HRESULT OnConnect() { return S_OK; }
  // Also after an attempt that failed.
  virtual void OnDisconnect() {}
  // A connected pin's filter leaves or enters the stopped state.
  virtual HRESULT Activate() { return S_OK; }
  virtual void Deactivate() {}

  // S_OK when a connection to `peer` may be tried.
  HRESULT CheckConnectable(IPin* peer) const;
  // Checks the type and takes it and the peer.
  HRESULT Attach(IPin* peer, const AM_MEDIA_TYPE& type);
  void Detach();

 private:
  friend class Filter;

  Filter& filter_;
  const PIN_DIRECTION direction_;
  const std::wstring name_;
  ComPtr<IPin> peer_;

  // A streaming thread may change the type while another thread asks for it.
  mutable YBASELIB::YLock typeLock_;
  MediaType type_;
};

}  // namespace DirectShow
