// The base of every object that the host can reach.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <atomic>

namespace FRAMEWORKSDK {

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

// Counts the objects that keep the module loaded.
class CFrameBaseObject {
 public:
  explicit CFrameBaseObject(const wchar_t* name);
  CFrameBaseObject(const CFrameBaseObject&) = delete;
  CFrameBaseObject& operator=(const CFrameBaseObject&) = delete;
  ~CFrameBaseObject();
};

bool ObjectsAlive();
LONG GetLiveObjectCount();

// Hands out `unknown` with a new reference.
HRESULT GetInterface(IUnknown* unknown, void** object);

// An aggregatable, reference-counted object, born with a count of 0. It holds no reference on its
// outer object or its host.
class CFrameUnknown : public INonDelegatingUnknown, public CFrameBaseObject {
 public:
  CFrameUnknown(const wchar_t* name, IUnknown* outer, IUnknown* host);

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;
  virtual ~CFrameUnknown() = default;

  // The three operations above as an IUnknown: the outer object to give to aggregated members.
  IUnknown* NonDelegatingUnknown() { return &inner_; }
  IUnknown* OuterUnknown() const { return outer_; }
  IUnknown* Host() const { return host_; }

 private:
  struct Inner final : IUnknown {
    explicit Inner(INonDelegatingUnknown* target) : self(target) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return self->NonDelegatingQueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return self->NonDelegatingAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return self->NonDelegatingRelease(); }

    INonDelegatingUnknown* const self;
  };

  Inner inner_{this};
  IUnknown* const outer_;
  std::atomic<LONG> references_ = 0;
  IUnknown* const host_;
};

// A component whose `Interface` forwards its IUnknown operations to the outer object. A subclass
// hands the interface out from NonDelegatingQueryInterface.
template <typename Interface>
class FrameComponent : public Interface, public CFrameUnknown {
 public:
  using CFrameUnknown::CFrameUnknown;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) final {
    return OuterUnknown()->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return OuterUnknown()->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() final { return OuterUnknown()->Release(); }
};

}  // namespace FRAMEWORKSDK
