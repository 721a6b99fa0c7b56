#pragma once

#include <string>

#include "kzmedia/module.h"
#include "platform/owned.h"

// The loaded module. Whatever it creates must be released before this is destroyed.
class MediaModule {
 public:
  // An empty path means the KzMedia.dll beside this program. Throws HostError.
  explicit MediaModule(const std::wstring& path);

  const ModuleFunctionTable* operator->() const { return &table_; }

  void PrintContents() const;

 private:
  Owned<HMODULE, FreeLibrary> library_;
  ModuleFunctionTable table_;
};
