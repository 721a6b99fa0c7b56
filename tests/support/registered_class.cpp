/*
 * Registers a class object with COM whose factory calls a given function for each new object. COM
 * holds its own reference to the factory until the cookie is revoked, so the constructor may drop
 * its pointer.
 */
#include "tests/support/registered_class.h"

#include <stdexcept>
#include <utility>

#include "platform/com_object.h"

namespace {

class Factory : public ComObject<IClassFactory> {
 public:
  explicit Factory(RegisteredClass::Create create) : create_(std::move(create)) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    const ComPtr<IUnknown> created = create_();
    // QueryInterface gives the caller its own reference before `created` drops this one. An
    // interface that the object lacks makes the creation fail with QueryInterface's code.
    return created ? created->QueryInterface(iid, object) : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  void* FindInterface(REFIID iid) override { return FindAmong<IClassFactory>(iid); }

  const RegisteredClass::Create create_;
};

}  // namespace

RegisteredClass::RegisteredClass(REFCLSID classId, Create create) {
  const ComPtr<Factory> factory = MakeCom<Factory>(std::move(create));
  if (FAILED(CoRegisterClassObject(classId, factory->Unknown(), CLSCTX_INPROC_SERVER,
                                   REGCLS_MULTIPLEUSE, &cookie_))) {
    // A constructor that throws gets no destructor call, so no revocation follows a failed
    // registration.
    throw std::runtime_error("CoRegisterClassObject failed");
  }
}

RegisteredClass::~RegisteredClass() { CoRevokeClassObject(cookie_); }
