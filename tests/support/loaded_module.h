#pragma once

#include "kzmedia/module.h"
#include "platform/owned.h"

// The built KzMedia.dll, loaded as a host loads it. Throws when that fails.
class LoadedModule {
 public:
  LoadedModule();

  HMODULE Handle() const { return module_.get(); }
  const ModuleFunctionTable* operator->() const { return &table_; }

 private:
  Owned<HMODULE, FreeLibrary> module_;
  ModuleFunctionTable table_;
};
