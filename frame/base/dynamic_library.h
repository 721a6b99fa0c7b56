#pragma once

#include <windows.h>

#include <utility>

namespace YBASELIB {

class YDynamicLibrary {
 public:
  YDynamicLibrary() = default;
  YDynamicLibrary(const YDynamicLibrary&) = delete;
  YDynamicLibrary& operator=(const YDynamicLibrary&) = delete;
  virtual ~YDynamicLibrary() { Free(); }

  // A library that was loaded before stays in the process, so its addresses remain valid.
  BOOL Load(const wchar_t* path) {
    if (!path) return FALSE;
    module_ = LoadLibraryW(path);
    return module_ != nullptr;
  }

  void Free() {
    if (module_) FreeLibrary(std::exchange(module_, nullptr));
  }

  FARPROC GetProc(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace YBASELIB
