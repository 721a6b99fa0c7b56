/*
 * Loads the module's DLL and has its one looked-up export, KzDll, fill a function table through
 * which all later calls go.
 */
#include "host/media_module.h"

#include <objbase.h>

#include <filesystem>
#include <iterator>
#include <span>

#include "host/host_error.h"
#include "platform/proc_address.h"

namespace {

std::filesystem::path DefaultModulePath() {
  wchar_t program[MAX_PATH + 1] = L"";
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  return std::filesystem::path(program).replace_filename(L"KzMedia.dll");
}

}  // namespace

MediaModule::MediaModule(const std::wstring& path) {
  // A full path makes LoadLibraryW load that very file; a bare name would start a search through
  // the system's folders.
  const std::filesystem::path file =
      path.empty() ? DefaultModulePath() : std::filesystem::absolute(path);
  library_.reset(LoadLibraryW(file.c_str()));
  if (!library_) throw HostError(L"cannot load %s (error %lu)", file.c_str(), GetLastError());
  const auto entry = ProcAs<KzDllFunction>(GetProcAddress(library_.get(), "KzDll"));
  // If this throws, library_ is already constructed, so the DLL is unloaded again.
  if (!entry || FAILED(entry(&table_))) throw HostError(L"%s is not a module", file.c_str());
}

void MediaModule::PrintContents() const {
  uint32_t version = 0;
  table_.GetVersion(&version, nullptr, nullptr);
  PrintWide(L"version    0x%08X\n", version);

  const ComponentTableEntry* rows = nullptr;
  uint32_t count = 0;
  table_.GetComponents(&rows, &count);
  for (const ComponentTableEntry& row : std::span(rows, count)) {
    // A GUID in text form takes 38 characters and a terminating null, so 40 are enough.
    wchar_t classId[40] = L"";
    StringFromGUID2(*row.classId, classId, std::size(classId));
    PrintWide(L"component  %s %s\n", row.name, classId);
  }
}
