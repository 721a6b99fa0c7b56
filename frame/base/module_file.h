// What can be told about a module from its file. A path of MAX_PATH characters or more fails.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace YBASELIB {

// The file name without folder and extension.
std::wstring_view FileTitle(std::wstring_view path);

// Leaves `out` as it is when the title and its terminator do not fit.
BOOL GetModuleFileTitle(HMODULE module, wchar_t* out, DWORD outChars);

// With the trailing backslash; empty on failure.
std::wstring ModuleFolder(HMODULE module);

// These two return an empty text on failure. Each has one static buffer, which the next call
// overwrites, and so is for one thread at a time.
const wchar_t* GetModuleFolder(HMODULE module);
const wchar_t* GetFileVersionString(const wchar_t* file, const wchar_t* name);

}  // namespace YBASELIB
