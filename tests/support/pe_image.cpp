/*
 * Reads the PE structures of a module that is already loaded, where a relative address is simply
 * an offset from the module handle. ImportPatch uses them to find the slot through which the
 * module calls an imported function, and swaps the pointer there.
 */
#include "tests/support/pe_image.h"

#include <cstring>
#include <stdexcept>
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

// Each descriptor has two parallel arrays. The one at OriginalFirstThunk still holds the names
// after loading, while the one at FirstThunk now holds the functions' addresses, so the index of a
// name in the first gives the slot in the second.
const void** ImportSlot(HMODULE module, const char* function) {
  for (auto* import = DirectoryOf<IMAGE_IMPORT_DESCRIPTOR>(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
       import->Name != 0; ++import) {
    const auto* names = At<IMAGE_THUNK_DATA>(module, import->OriginalFirstThunk);
    for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
      const auto* name = At<IMAGE_IMPORT_BY_NAME>(module, names[i].u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) != 0) continue;
      auto* slots = const_cast<IMAGE_THUNK_DATA*>(At<IMAGE_THUNK_DATA>(module, import->FirstThunk));
      return reinterpret_cast<const void**>(&slots[i].u1.Function);
    }
  }
  throw std::invalid_argument(std::string("no import of ") + function);
}

// The import table may lie in read-only memory, so the slot is made writable for the store and
// then gets its old protection back. The second call needs a place for the previous value too, or
// it would fail.
void Store(const void** slot, const void* value) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection);
  *slot = value;
  VirtualProtect(slot, sizeof(*slot), protection, &protection);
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
    // CharLowerA changes `path` in place and returns it, so "C:\Windows\System32" matches whatever
    // its case.
    if (!std::string_view(CharLowerA(path)).starts_with("c:\\windows\\")) names.emplace_back(name);
  }
  return names;
}

// slot_ is declared before original_, so it is set by the time the old pointer is read through it.
ImportPatch::ImportPatch(HMODULE module, const char* function, const void* replacement)
    : slot_(ImportSlot(module, function)), original_(*slot_) {
  Store(slot_, replacement);
}

// Puts back what this patch found, so two patches of the same slot must be destroyed in reverse
// order.
ImportPatch::~ImportPatch() { Store(slot_, original_); }
