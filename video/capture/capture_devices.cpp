/*
 * Enumerates video input devices through DirectShow and reads their names. The walk lends each
 * device's moniker and property bag to a visitor, which can pass the bag on to the name reader.
 * COM must be initialized on the calling thread.
 */
#include "video/capture/capture_devices.h"

#include <oleauto.h>

#include "platform/com_ptr.h"

namespace YVideo {

DeviceWalk WalkVideoInputDevices(const std::function<bool(IMoniker*, IPropertyBag*)>& visit) {
  ComPtr<ICreateDevEnum> devices;
  if (CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                       devices.PutVoid()) != S_OK) {
    return DeviceWalk::kNoDeviceEnumerator;
  }
  ComPtr<IEnumMoniker> monikers;
  // An empty category gives S_FALSE and no enumerator, so a test for failure alone would let a
  // null pointer through.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK ||
      !monikers) {
    return DeviceWalk::kNoClassEnumerator;
  }
  monikers->Reset();
  for (ComPtr<IMoniker> moniker; monikers->Next(1, moniker.Put(), nullptr) == S_OK;) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) {
      bag.Reset();
    }
    if (!visit(moniker.Get(), bag.Get())) break;
  }
  return DeviceWalk::kDone;
}

std::optional<std::wstring> FriendlyName(IPropertyBag* bag) {
  if (!bag) return std::nullopt;
  VARIANT name;
  VariantInit(&name);
  std::optional<std::wstring> result;
  if (SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && V_VT(&name) == VT_BSTR &&
      V_BSTR(&name)) {
    // The string's stored length is used, so embedded null characters are kept.
    result.emplace(V_BSTR(&name), SysStringLen(V_BSTR(&name)));
  }
  // Frees the string, so the copy has to be made before; a value of another type is released here
  // too.
  VariantClear(&name);
  return result;
}

}  // namespace YVideo
