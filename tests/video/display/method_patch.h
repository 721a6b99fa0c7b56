#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>

// Replaces one method of a system's COM class, for all of its objects, while it lives. That lets a
// test play a driver that fails, or that can do more than the real one.
template <auto Method, typename = decltype(Method)>
class MethodPatch;

template <auto Method, typename Interface, typename... Arguments>
class MethodPatch<Method, HRESULT (STDMETHODCALLTYPE Interface::*)(Arguments...)> {
 public:
  using Function = HRESULT(STDMETHODCALLTYPE*)(Interface*, Arguments...);
  using Replacement = std::function<HRESULT(Interface*, Arguments...)>;

  // `sample` is any object of the class.
  MethodPatch(Interface* sample, Replacement replacement)
      : slot_(*reinterpret_cast<Function**>(sample) + SlotIndex()) {
    replacement_ = std::move(replacement);
    Original = *slot_;
    Store(Enter);
  }
  // Makes the method fail.
  MethodPatch(Interface* sample, HRESULT result)
      : MethodPatch(sample, [result](Interface*, Arguments...) { return result; }) {}
  MethodPatch(const MethodPatch&) = delete;
  MethodPatch& operator=(const MethodPatch&) = delete;
  ~MethodPatch() { Store(Original); }

  static inline Function Original = nullptr;

 private:
  static HRESULT STDMETHODCALLTYPE Enter(Interface* self, Arguments... arguments) {
    return replacement_(self, arguments...);
  }

  // A pointer to a virtual function starts with its offset in the table, plus one.
  static size_t SlotIndex() {
    const auto method = Method;
    size_t offset = 0;
    std::memcpy(&offset, &method, sizeof(offset));
    return (offset - 1) / sizeof(Function);
  }

  void Store(Function function) {
    DWORD access = 0;
    VirtualProtect(slot_, sizeof(*slot_), PAGE_EXECUTE_READWRITE, &access);
    *slot_ = function;
    VirtualProtect(slot_, sizeof(*slot_), access, &access);
  }

  static inline Replacement replacement_;
  Function* const slot_;
};
