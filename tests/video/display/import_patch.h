#pragma once

#include <windows.h>

#include <cstdint>

// Replaces a function that the test program imports from a system library, for every caller in the
// program, while it lives. That lets a test play a display that the machine does not have.
template <typename Function>
class ImportPatch {
 public:
  ImportPatch(const char* library, const char* name, Function* replacement)
      : slot_(FindSlot(library, name)) {
    if (!slot_) return;
    original_ = reinterpret_cast<Function*>(*slot_);
    Store(reinterpret_cast<uintptr_t>(replacement));
  }
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;
  ~ImportPatch() {
    if (slot_) Store(reinterpret_cast<uintptr_t>(original_));
  }

  // False when the program does not import the function by that name.
  explicit operator bool() const { return slot_ != nullptr; }

 private:
  static uintptr_t* FindSlot(const char* library, const char* name) {
    auto* const base = reinterpret_cast<uint8_t*>(GetModuleHandleW(nullptr));
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
      auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* const byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) == 0) {
          return reinterpret_cast<uintptr_t*>(&slots->u1.Function);
        }
      }
    }
    return nullptr;
  }

  void Store(uintptr_t function) {
    DWORD access = 0;
    VirtualProtect(slot_, sizeof(*slot_), PAGE_READWRITE, &access);
    *slot_ = function;
    VirtualProtect(slot_, sizeof(*slot_), access, &access);
  }

  uintptr_t* const slot_;
  Function* original_ = nullptr;
};
