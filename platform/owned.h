// Owners for handles that are closed by a function.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <auto Close>
struct Closer {
  template <typename Handle>
  void operator()(Handle handle) const {
    Close(handle);
  }
};

// For example Owned<HDC, DeleteDC>. Null means nothing is owned.
template <typename Handle, auto Close>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Closer<Close>>;

using OwnedHandle = Owned<HANDLE, CloseHandle>;

// For the functions that fail with INVALID_HANDLE_VALUE instead of null.
inline HANDLE NullIfInvalid(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}
