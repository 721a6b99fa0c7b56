#pragma once

#include <windows.h>

#include <unknwn.h>

#include <atomic>
#include <tuple>
#include <utility>

#include "platform/com_ptr.h"

// IUnknown for a heap object that implements the given interfaces. Create it with MakeCom.
template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = iid == IID_IUnknown ? Unknown() : FindInterface(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The object's identity.
  IUnknown* Unknown() {
    return static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this);
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // The interface with that id, without a new reference, or null.
  virtual void* FindInterface(REFIID iid) = 0;

  // FindInterface for interfaces whose ids the platform's headers declare.
  template <typename... Offered>
  void* FindAmong(REFIID iid) {
    void* found = nullptr;
    ((found = iid == __uuidof(Offered) ? static_cast<Offered*>(this) : found), ...);
    return found;
  }

 private:
  std::atomic<ULONG> references_ = 1;
};

template <typename T, typename... Arguments>
ComPtr<T> MakeCom(Arguments&&... arguments) {
  return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}
