// COM objects that are made of parts, or are part of another.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <atomic>

#include "platform/com_object.h"  // MakeCom

// Like ComObject, but an outer object may aggregate it. Create it with MakeCom when there is none.
// With one, create it with new and hand out NonDelegatingUnknown(), which holds the one reference.
template <typename Interface>
class AggregatableObject : public Interface {
 public:
  AggregatableObject(const AggregatableObject&) = delete;
  AggregatableObject& operator=(const AggregatableObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return outer_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) {
    return inner_.QueryInterface(iid, object);
  }
  IUnknown* NonDelegatingUnknown() { return &inner_; }
  // The object's identity: the outer object when there is one.
  IUnknown* Unknown() const { return outer_; }

 protected:
  explicit AggregatableObject(IUnknown* outer) : outer_(outer ? outer : &inner_) {}
  virtual ~AggregatableObject() = default;

  // The interface with that id, without a new reference, or null.
  virtual void* FindInterface(REFIID iid) = 0;

 private:
  struct Inner final : IUnknown {
    explicit Inner(AggregatableObject* object) : self(object) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      if (!object) return E_POINTER;
      *object = iid == IID_IUnknown ? this : self->FindInterface(iid);
      if (!*object) return E_NOINTERFACE;
      static_cast<IUnknown*>(*object)->AddRef();
      return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
      if (const ULONG left = --references) return left;
      // A reference that a part takes and gives back while it is destroyed must not end here again.
      references = 1;
      delete self;
      return 0;
    }

    AggregatableObject* const self;
    std::atomic<ULONG> references = 1;
  };

  Inner inner_{this};
  IUnknown* const outer_;
};

// `Base`, a COM class, with further interfaces. The subclass offers them in FindInterface.
template <typename Base, typename... Interfaces>
class WithInterfaces : public Base, public Interfaces... {
 public:
  using Base::Base;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return Base::QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Base::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return Base::Release(); }
};
