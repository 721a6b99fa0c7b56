// The driver's list of devices, which needs no driver object, and its flat entries.
#include <cwchar>
#include <optional>
#include <string>

#include "video/capture/capture_devices.h"
#include "video/capture/ds_capture.h"
#include "video/capture/video_capture.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

// Logs why the walk could not begin; false then.
bool Walked(DeviceWalk walk, const wchar_t* operation) {
  if (walk == DeviceWalk::kNoDeviceEnumerator) {
    VideoLog(L"<CDSCapture::%s>,create sytem device enum failed!\n", operation);
  } else if (walk == DeviceWalk::kNoClassEnumerator) {
    VideoLog(L"<CDSCapture::%s>,Create class enumerator failed!\n", operation);
  }
  return walk == DeviceWalk::kDone;
}

// Calls `visit` with the position and name of each device that has a readable name.
template <typename Visit>
bool WalkNamedDevices(const wchar_t* operation, Visit visit) {
  int position = 0;
  return Walked(WalkVideoInputDevices([&](IMoniker*, IPropertyBag* bag) {
                  const std::optional<std::wstring> name = FriendlyName(bag);
                  return !name || visit(position++, *name);
                }),
                operation);
}

}  // namespace

int CDSCapture::GetDevicesCount() {
  int count = 0;
  if (!WalkNamedDevices(L"GetDevicesCount", [&](int, const std::wstring&) {
        ++count;
        return true;
      })) {
    return 0;
  }
  return count;
}

int CDSCapture::GetDevicesName(int index, wchar_t* buffer, unsigned length) {
  if (!buffer || length == 0) return 0;
  int result = 0;
  WalkNamedDevices(L"GetDevicesName", [&](int position, const std::wstring& name) {
    if (position != index) return true;
    if (name.size() < length) {
      wmemcpy(buffer, name.c_str(), name.size() + 1);
      result = static_cast<int>(name.size());
    }
    return false;
  });
  return result;
}

int CDSCapture::GetSameDevicesIndex(int index, const wchar_t* name) {
  if (!name) return 0;
  int same = 0;
  WalkNamedDevices(L"GetSameDevicesIndex", [&](int position, const std::wstring& deviceName) {
    if (position >= index) return false;
    if (deviceName == name) ++same;
    return true;
  });
  return same;
}

int VideoCaptureDevice_GetCount() { return CDSCapture::GetDevicesCount(); }

int VideoCaptureDevice_GetName(int index, wchar_t* buffer, int capacity) {
  // A negative capacity would read as a vast one.
  if (capacity <= 0) return 0;
  return CDSCapture::GetDevicesName(index, buffer, static_cast<unsigned>(capacity));
}

}  // namespace YVideo
