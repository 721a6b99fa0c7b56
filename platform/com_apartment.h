#pragma once

#include <windows.h>

#include <objbase.h>

// Keeps the calling thread in a COM apartment. A thread that is in one of the other kind already
// stays there. Must be destroyed on the thread that made it.
class ComApartment {
 public:
  explicit ComApartment(DWORD kind = COINIT_APARTMENTTHREADED)
      : result_(CoInitializeEx(nullptr, kind)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

  HRESULT Result() const { return result_; }

 private:
  const HRESULT result_;
};
