/*
 * Finds the DirectDraw device whose monitor shares columns with a screen rectangle, and keeps its
 * GUID, name, monitor handle and bounds. Locate stores the rectangle and starts DirectDraw's
 * enumeration with the object as context. For each device the ANSI callback converts the name and
 * the wide one turns the context back into the object, whose OnEnumDisplayDevice accepts the first
 * match and ends the enumeration. Holds compares another rectangle with the bounds found last.
 */
#include "video/display/display_device.h"

#include <ddraw.h>

#include "platform/proc_address.h"
#include "video/coding/video_coding.h"
#include "video/display/placement.h"

namespace YVideo {
namespace {

constexpr DWORD kAllDevices =
    DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES;

// The right edge is exclusive, so neighbours don't overlap: 0 to 1920 and 1920 to 3840 share
// nothing, because 1920 > 1920 is false.
bool ShareColumns(const RECT& a, const RECT& b) { return a.left < b.right && a.right > b.left; }

}  // namespace

bool DisplayDevice::Holds(const RECT& screenRect) const {
  return ShareColumns(screenRect, monitorRect_);
}

bool DisplayDevice::Locate(const RECT& screenRect) {
  // This only looks the module up. It neither loads DirectDraw nor adds a reference to it.
  const HMODULE directDraw = GetModuleHandleW(L"DDRAW");
  if (!directDraw) {
    VideoLog(L"Get DDRAW module failed.\n");
    return false;
  }
  screenRect_ = screenRect;
  const auto enumerate =
      ProcAs<LPDIRECTDRAWENUMERATEEXA>(GetProcAddress(directDraw, "DirectDrawEnumerateExA"));
  // A missing entry point takes the same path as a failed enumeration. Ending the enumeration
  // early from the callback is no failure.
  const HRESULT result =
      enumerate ? enumerate(EnumDisplayDeviceCallback, this, kAllDevices) : E_NOTIMPL;
  // A monitor to the left of the primary one, or above it, ends at coordinate 0.
  if (FAILED(result) || IsRectEmpty(&monitorRect_)) {
    monitorRect_ = PrimaryScreenRect();
    VideoLog(L"Enum display device failed,hr = 0x%8x.\n", result);
  }
  return true;
}

BOOL DisplayDevice::EnumDisplayDeviceCallback(GUID* guid, char*, char* driverName, void* context,
                                              HMONITOR monitor) {
  wchar_t name[kNameCapacity];
  // The length of -1 converts the terminator too. A name too long for the buffer makes the
  // conversion fail and is then treated as missing, so the unfilled buffer is never read.
  const bool named =
      driverName && MultiByteToWideChar(CP_THREAD_ACP, 0, driverName, -1, name, kNameCapacity) > 0;
  return EnumDisplayDeviceCallbackW(guid, nullptr, named ? name : nullptr, context, monitor);
}

BOOL DisplayDevice::EnumDisplayDeviceCallbackW(GUID* guid, wchar_t*, wchar_t* driverName,
                                               void* context, HMONITOR monitor) {
  return static_cast<DisplayDevice*>(context)->OnEnumDisplayDevice(guid, driverName, monitor);
}

BOOL DisplayDevice::OnEnumDisplayDevice(const GUID* guid, const wchar_t* name, HMONITOR monitor) {
  if (name) {
    VideoLog(L"Enum Display Device,Name = %s,Monitor = %u.\n", name, HandleToULong(monitor));
  } else {
    VideoLog(L"Enum Display Device,Name NULL,Monitor = %u.\n", HandleToULong(monitor));
  }
  // DirectDraw reports the primary device with a null GUID. There is nothing to store for it, so
  // the enumeration goes on.
  if (!guid) {
    VideoLog(L"Enum Display Device,Display Device GUID NULL.\n");
    return TRUE;
  }
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) {
    VideoLog(L"Enum Display Device,Failed To Get Monitor Info.\n");
    return TRUE;
  }
  // The first match wins. A rectangle from 1800 to 2100 touches monitors at 0 to 1920 and 1920 to
  // 3840, and gets whichever is enumerated first.
  if (!ShareColumns(screenRect_, info.rcMonitor)) return TRUE;

  // Cuts the name to fit and always terminates it. A missing name becomes an empty one, for which
  // GetDisplayFormat opens the default display.
  lstrcpynW(deviceName_, name ? name : L"", kNameCapacity);
  deviceGuid_ = *guid;
  monitor_ = monitor;
  monitorRect_ = info.rcMonitor;
  VideoLog(
      L"Enum Display Device OK,Name = %s,rcMonitor left = %d,top = %d,right = %d,bottom = %d.\n",
      Name(), monitorRect_.left, monitorRect_.top, monitorRect_.right, monitorRect_.bottom);
  return FALSE;
}

}  // namespace YVideo
