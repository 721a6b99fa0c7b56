#include "tests/support/pe_image.h"

#include <string_view>

namespace {

template <typename T>
const T* At(HMODULE module, size_t offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(module) + offset);
}

template <typename T>
const T* DirectoryOf(HMODULE module, int index) {
  return At<T>(module, HeaderOf(module).DataDirectory[index].VirtualAddress);
}

}  // namespace

const IMAGE_OPTIONAL_HEADER& HeaderOf(HMODULE module) {
  return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew)->OptionalHeader;
}

DWORD ExportCount(HMODULE module) {
  return DirectoryOf<IMAGE_EXPORT_DIRECTORY>(module, IMAGE_DIRECTORY_ENTRY_EXPORT)
      ->NumberOfFunctions;
}

std::vector<std::string> ImportsFromOutsideWindows(HMODULE module) {
  std::vector<std::string> names;
  for (auto* import = DirectoryOf<IMAGE_IMPORT_DESCRIPTOR>(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
       import->Name != 0; ++import) {
    const char* const name = At<char>(module, import->Name);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA(name), path, MAX_PATH);
    if (!std::string_view(CharLowerA(path)).starts_with("c:\\windows\\")) names.emplace_back(name);
  }
  return names;
}
