// The module's two exports and the function table behind them.

#include <windows.h>

#include <array>
#include <new>

#include "frame/base/module_file.h"
#include "frame/component_table.h"
#include "frame/frame_unknown.h"
#include "frame/host_logger.h"
#include "grabber/media_graber.h"
#include "kzmedia/module.h"
#include "video/coding/video_coding.h"

namespace FRAMEWORKSDK {
namespace {

constexpr uint32_t kVersion = 0x01000001;

constexpr std::array kComponents = {
    ComponentTableEntry{L"YMediaGraber", &CLSID_YMediaGraber, 0,
                        ZaMedia::YMediaGraber::CreateInstance},
};

HMODULE g_module = nullptr;

HRESULT CreateModuleComponent(REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host,
                              void** object) {
  return CreateFromTable(classId, iid, outer, host, object, kComponents.data(), kComponents.size());
}

HRESULT WINAPI GetVersion(uint32_t* version, uint32_t* second, uint32_t* third) {
  if (version) *version = kVersion;
  if (second) *second = 1;
  if (third) *third = 0;
  return S_OK;
}

HRESULT WINAPI GetComponents(const ComponentTableEntry** rows, uint32_t* count) {
  if (rows) *rows = kComponents.data();
  if (count) *count = kComponents.size();
  return S_OK;
}

BOOL WINAPI HasLiveObjects() { return ObjectsAlive(); }

HRESULT WINAPI CreateInstance(REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host,
                              void** object) try {
  wchar_t title[MAX_PATH] = L"";
  YBASELIB::GetModuleFileTitle(g_module, title, MAX_PATH);
  InstallLogger(host, title, 3, 2);
  return CreateModuleComponent(classId, iid, outer, host, object);
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace
}  // namespace FRAMEWORKSDK

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    FRAMEWORKSDK::g_module = module;
    YVideo::InitVideo(module, FRAMEWORKSDK::LogToHost);
  } else if (reason == DLL_PROCESS_DETACH) {
    YVideo::ReleaseVideo();
  }
  return TRUE;
}

extern "C" HRESULT WINAPI KzDll(ModuleFunctionTable* table) {
  if (!table) return E_POINTER;
  if (table->size != sizeof(ModuleFunctionTable)) return E_FAIL;
  table->GetVersion = FRAMEWORKSDK::GetVersion;
  table->GetComponents = FRAMEWORKSDK::GetComponents;
  table->HasLiveObjects = FRAMEWORKSDK::HasLiveObjects;
  table->CreateInstance = FRAMEWORKSDK::CreateInstance;
  return S_OK;
}
