/*
 * Loads the built DLL and has its export `KzDll` fill the function table through which the tests
 * call it.
 */
#include "tests/support/loaded_module.h"

#include <stdexcept>

#include "platform/proc_address.h"
#include "tests/support/files.h"

LoadedModule::LoadedModule() : module_(LoadLibraryW(ProductPath(L"KzMedia.dll").c_str())) {
  const auto entry = ProcAs<KzDllFunction>(module_ ? GetProcAddress(Handle(), "KzDll") : nullptr);
  if (!entry || entry(&table_) != S_OK) throw std::runtime_error("cannot load KzMedia.dll");
}
