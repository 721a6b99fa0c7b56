// A row of a module's table of the filters that its class factory can make.
#pragma once

#include "platform/directshow/interfaces.h"

namespace DirectShow {

struct FactoryTemplate {
  const wchar_t* name;
  const CLSID* classId;
  // The new object's non-delegating unknown with one reference, or null.
  IUnknown*(WINAPI* create)(IUnknown* outer, HRESULT* result);
  // Called when the module loads and unloads; may be null.
  void(WINAPI* initialize)(BOOL loading, const CLSID* classId);
  // What a filter registration would need; may be null.
  const void* setup;
};

}  // namespace DirectShow
