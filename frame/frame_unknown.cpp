#include "frame/frame_unknown.h"

#include <algorithm>

namespace FRAMEWORKSDK {
namespace {

std::atomic<LONG> g_liveObjects = 0;

}  // namespace

CFrameBaseObject::CFrameBaseObject(const wchar_t* /*name*/) { ++g_liveObjects; }

CFrameBaseObject::~CFrameBaseObject() { --g_liveObjects; }

bool ObjectsAlive() { return g_liveObjects != 0; }

LONG GetLiveObjectCount() { return g_liveObjects; }

HRESULT GetInterface(IUnknown* unknown, void** object) {
  if (!object) return E_POINTER;
  *object = unknown;
  unknown->AddRef();
  return S_OK;
}

CFrameUnknown::CFrameUnknown(const wchar_t* name, IUnknown* outer, IUnknown* host)
    : CFrameBaseObject(name), outer_(outer ? outer : &inner_), host_(host) {}

HRESULT CFrameUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown) return GetInterface(&inner_, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CFrameUnknown::NonDelegatingAddRef() { return std::max<LONG>(++references_, 1); }

ULONG CFrameUnknown::NonDelegatingRelease() {
  const LONG left = --references_;
  if (left != 0) return std::max<LONG>(left, 1);
  // A reference that the destructor takes and gives back must not destroy the object again.
  references_ = 1;
  delete this;
  return 0;
}

}  // namespace FRAMEWORKSDK
