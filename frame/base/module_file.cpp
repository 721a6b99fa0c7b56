/*
 * Derives titles and folders from a module's path and reads strings from a file's version
 * resource. Internal helpers signal failure with an empty string or false. The functions that
 * return a bare pointer share a static buffer among their own calls, so a caller must copy the
 * text before the next call.
 */
#include "frame/base/module_file.h"

#include <cwchar>
#include <vector>

#include "platform/wide_text.h"

namespace YBASELIB {
namespace {

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // A truncated path gives a length of MAX_PATH and a failure gives 0; both end as an empty
  // string.
  return length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

bool CopyIfFits(std::wstring_view text, wchar_t* out, size_t outChars) {
  // Equal sizes are refused too, as the terminator needs a place.
  if (text.size() >= outChars) return false;
  out[text.copy(out, text.size())] = L'\0';
  return true;
}

std::wstring ReadVersionString(const wchar_t* file, const wchar_t* name) {
  const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
  if (size == 0) return {};
  std::vector<BYTE> resource(size * size_t{2});
  if (!GetFileVersionInfoW(file, 0, size, resource.data())) return {};

  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < 2 * sizeof(WORD)) {
    return {};
  }
  // Only the first language and code page pair is used: 0x0409 and 0x04b0 lead to the block
  // "040904b0".
  const auto* translation = static_cast<const WORD*>(value);
  const std::wstring query =
      FormatWide(L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
  if (!VerQueryValueW(resource.data(), query.c_str(), &value, &length)) return {};
  const auto* text = static_cast<const wchar_t*>(value);
  // The length may include the terminator, where wcsnlen stops.
  return {text, wcsnlen(text, length)};
}

}  // namespace

std::wstring_view FileTitle(std::wstring_view path) {
  // "C:\x\a.b.dll" gives "a.b". Without a backslash, npos + 1 wraps to 0 and the whole path is the
  // name.
  const std::wstring_view name = path.substr(path.rfind(L'\\') + 1);
  return name.substr(0, name.rfind(L'.'));
}

BOOL GetModuleFileTitle(HMODULE module, wchar_t* out, DWORD outChars) {
  const std::wstring path = ModulePath(module);
  return out && !path.empty() && CopyIfFits(FileTitle(path), out, outChars);
}

std::wstring ModuleFolder(HMODULE module) {
  const std::wstring path = ModulePath(module);
  return path.substr(0, path.rfind(L'\\') + 1);
}

const wchar_t* GetModuleFolder(HMODULE module) {
  static wchar_t folder[MAX_PATH];
  CopyIfFits(ModuleFolder(module), folder, MAX_PATH);
  return folder;
}

const wchar_t* GetFileVersionString(const wchar_t* file, const wchar_t* name) {
  static wchar_t text[MAX_PATH];
  if (!file || !name || !CopyIfFits(ReadVersionString(file, name), text, MAX_PATH)) text[0] = L'\0';
  return text;
}

}  // namespace YBASELIB
