#pragma once

#include <windows.h>

#include <objbase.h>

#include <cstddef>
#include <type_traits>
#include <utility>

// Holds one reference to a COM interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own; see Adopt.
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(other.Detach()) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(ComPtr<U> other) : pointer_(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }

  // Takes over the caller's reference.
  static ComPtr Adopt(T* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }

  // Creates an in-process object of the class.
  HRESULT Create(REFCLSID classId, REFIID iid = __uuidof(T)) {
    return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, PutVoid());
  }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  bool operator==(const ComPtr&) const = default;

  // For an out parameter; releases what was held.
  T** Put() {
    Reset();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Hands the reference to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(pointer_, nullptr); }

  void Reset() {
    if (T* pointer = Detach()) pointer->Release();
  }

  // Another interface of the same object; null when there is no object or it has none.
  template <typename U>
  ComPtr<U> As(REFIID iid = __uuidof(U)) const {
    ComPtr<U> result;
    if (pointer_) pointer_->QueryInterface(iid, result.PutVoid());
    return result;
  }

 private:
  T* pointer_ = nullptr;
};
