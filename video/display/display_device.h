#pragma once

#include <windows.h>

namespace YVideo {

// The display device that a rectangle of the screen is on. Only horizontal extents are compared.
// Everything is zero, which stands for the primary device, until Locate has found one.
class DisplayDevice {
 public:
  bool Holds(const RECT& screenRect) const;

  // False, with nothing changed, when DirectDraw is not loaded. Where no device holds the
  // rectangle, the last one stays, with the bounds of the primary screen if there was none.
  bool Locate(const RECT& screenRect);

  const GUID& Guid() const { return deviceGuid_; }
  const wchar_t* Name() const { return deviceName_; }
  HMONITOR Monitor() const { return monitor_; }
  const RECT& MonitorRect() const { return monitorRect_; }

  // For DirectDraw's enumeration, with this object as the context. FALSE ends it.
  static BOOL WINAPI EnumDisplayDeviceCallback(GUID* guid, char* description, char* driverName,
                                               void* context, HMONITOR monitor);
  static BOOL WINAPI EnumDisplayDeviceCallbackW(GUID* guid, wchar_t* description,
                                                wchar_t* driverName, void* context,
                                                HMONITOR monitor);

 private:
  static constexpr int kNameCapacity = 128;

  BOOL OnEnumDisplayDevice(const GUID* guid, const wchar_t* name, HMONITOR monitor);

  RECT screenRect_ = {};
  RECT monitorRect_ = {};
  HMONITOR monitor_ = nullptr;
  GUID deviceGuid_ = {};
  wchar_t deviceName_[kNameCapacity] = {};
};

}  // namespace YVideo
