// Wide printf as the Windows runtime reads it: %s is a wide string and %S a narrow one. MinGW's
// own swprintf and wprintf read them the other way round, so this project uses neither.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

std::wstring FormatWide(const wchar_t* format, ...);
std::wstring FormatWideV(const wchar_t* format, va_list arguments);

// To standard output, as UTF-8. Never throws.
void PrintWide(const wchar_t* format, ...);

std::string ToUtf8(std::wstring_view text);
