// How a host enters the module: load KzMedia.dll, call its export KzDll, use the table.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstddef>
#include <cstdint>

// Pins a layout that hosts, plug-ins or peers see. 64-bit builds use the natural layout instead.
#define KZ_ASSERT_WIN32_LAYOUT(condition) \
  static_assert(sizeof(void*) != 4 || (condition), #condition)

namespace FRAMEWORKSDK {
class CFrameUnknown;
}

struct ComponentTableEntry {
  const wchar_t* name;
  const CLSID* classId;
  uint32_t reserved;
  // For the module's own use; a host calls ModuleFunctionTable::CreateInstance.
  FRAMEWORKSDK::CFrameUnknown*(WINAPI* create)(IUnknown* outer, IUnknown* host, HRESULT* result);
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(ComponentTableEntry) == 16);
KZ_ASSERT_WIN32_LAYOUT(offsetof(ComponentTableEntry, create) == 12);

struct ModuleFunctionTable {
  // Set by the host; KzDll refuses any other size with E_FAIL.
  uint32_t size = sizeof(ModuleFunctionTable);

  // Any of the pointers may be null.
  HRESULT(WINAPI* GetVersion)(uint32_t* version, uint32_t* second, uint32_t* third) = nullptr;
  HRESULT(WINAPI* GetComponents)(const ComponentTableEntry** rows, uint32_t* count) = nullptr;

  // The module must stay loaded while this is true.
  BOOL(WINAPI* HasLiveObjects)() = nullptr;

  // `host` may offer IFrameLogCreator. The module adds no reference to it, so it must outlive the
  // object. An unknown class gives E_FAIL.
  HRESULT(WINAPI* CreateInstance)
  (REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host, void** object) = nullptr;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(ModuleFunctionTable) == 20);
KZ_ASSERT_WIN32_LAYOUT(offsetof(ModuleFunctionTable, CreateInstance) == 16);

// The export "KzDll", ordinal 2.
using KzDllFunction = HRESULT(WINAPI*)(ModuleFunctionTable* table);
