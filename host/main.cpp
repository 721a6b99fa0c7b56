// kzhost: a small host for trying the module.

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "kzmedia/module.h"
#include "platform/owned.h"
#include "platform/proc_address.h"
#include "platform/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || std::wstring_view(argv[1]) != L"--list") {
    std::fputs("usage: kzhost --list\n", stderr);
    return 2;
  }
  const Owned<HMODULE, FreeLibrary> module(LoadLibraryW(L"KzMedia.dll"));
  ModuleFunctionTable table;
  if (!module || FAILED(ProcAs<KzDllFunction>(GetProcAddress(module.get(), "KzDll"))(&table))) {
    std::fputs("error: cannot load KzMedia.dll\n", stderr);
    return 1;
  }
  uint32_t version = 0;
  table.GetVersion(&version, nullptr, nullptr);
  PrintWide(L"KzMedia version 0x%08X\n", version);
  return 0;
}
