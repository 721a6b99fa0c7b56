// The headers of a loaded DLL.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

const IMAGE_OPTIONAL_HEADER& HeaderOf(HMODULE module);

DWORD ExportCount(HMODULE module);

// The libraries that it imports from anywhere but Windows' own folder.
std::vector<std::string> ImportsFromOutsideWindows(HMODULE module);

// Sends the calls that `module` makes through its import of `function` to `replacement` while it
// lives. Throws when the module imports no function of that name.
class ImportPatch {
 public:
  ImportPatch(HMODULE module, const char* function, const void* replacement);
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;
  ~ImportPatch();

 private:
  const void** slot_;
  const void* original_;
};
