// The walk over the system's video input devices that the driver and its device list share.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <functional>
#include <optional>
#include <string>

namespace YVideo {

enum class DeviceWalk {
  kDone,
  kNoDeviceEnumerator,  // The system device enumerator could not be made.
  kNoClassEnumerator,   // Nor its enumerator of the category; also when the category is empty.
};

// Calls `visit` for each device in the enumeration's order, with its property bag or null when
// that does not open, until it returns false.
DeviceWalk WalkVideoInputDevices(const std::function<bool(IMoniker*, IPropertyBag*)>& visit);

// The device's "FriendlyName"; nothing when it cannot be read as a string.
std::optional<std::wstring> FriendlyName(IPropertyBag* bag);

}  // namespace YVideo
