#pragma once

#include <string>

#include "platform/wide_text.h"

// Ends the program with one line for the user.
struct HostError {
  template <typename... Arguments>
  explicit HostError(const wchar_t* format, Arguments... arguments)
      : message(FormatWide(format, arguments...)) {}

  std::wstring message;
};
