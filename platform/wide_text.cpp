/*
 * Formats wide text in two passes, one to measure and one to write, and converts it to UTF-8 in
 * the same way before it goes to standard output.
 */
#include "platform/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <new>

std::wstring FormatWideV(const wchar_t* format, va_list arguments) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and leaves the caller's arguments for the
  // second pass.
  va_copy(copy, arguments);
  const int length = _vscwprintf(format, copy);
  va_end(copy);
  // A negative length is a formatting error, which yields an empty string just as empty output
  // does.
  if (length <= 0) return {};
  std::wstring text(length, L'\0');
  _vsnwprintf(text.data(), text.size(), format, arguments);
  return text;
}

std::wstring FormatWide(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::wstring text = FormatWideV(format, arguments);
  va_end(arguments);
  return text;
}

void PrintWide(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  try {
    std::fputs(ToUtf8(FormatWideV(format, arguments)).c_str(), stdout);
  } catch (const std::bad_alloc&) {
    // Only the message is lost.
  }
  va_end(arguments);
}

std::string ToUtf8(std::wstring_view text) {
  const auto convert = [text](char* out, size_t size) {
    return WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out,
                               static_cast<int>(size), nullptr, nullptr);
  };
  std::string result(convert(nullptr, 0), '\0');
  convert(result.data(), result.size());
  return result;
}
