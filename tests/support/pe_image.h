// The headers of a loaded DLL.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

const IMAGE_OPTIONAL_HEADER& HeaderOf(HMODULE module);

DWORD ExportCount(HMODULE module);

// The libraries that it imports from anywhere but Windows' own folder.
std::vector<std::string> ImportsFromOutsideWindows(HMODULE module);
