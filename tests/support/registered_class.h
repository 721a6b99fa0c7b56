#pragma once

#include <windows.h>

#include <unknwn.h>

#include <functional>

#include "platform/com_apartment.h"
#include "platform/com_ptr.h"

// While it lives, CoCreateInstance of the class gives what `create` makes, in place of any class
// that the system has under that id; a null object makes the creation fail with E_FAIL.
//
// It serves the apartment of the thread that made it, which it keeps in COM meanwhile, and must be
// destroyed on that thread.
class RegisteredClass {
 public:
  using Create = std::function<ComPtr<IUnknown>()>;

  RegisteredClass(REFCLSID classId, Create create);
  RegisteredClass(const RegisteredClass&) = delete;
  RegisteredClass& operator=(const RegisteredClass&) = delete;
  ~RegisteredClass();

 private:
  ComApartment apartment_;
  DWORD cookie_ = 0;
};
