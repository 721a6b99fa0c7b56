/*
 * Looks for the first drive that counts as USB. Each drive root in turn is opened as a volume and
 * asked for its device type and number, from which IsUsbDrive decides, with the registry's list of
 * disks as its second test.
 */
#include "frame/base/drives.h"

#include <winioctl.h>

#include <cwchar>
#include <iterator>
#include <optional>
#include <string>

#include "platform/owned.h"

namespace YBASELIB {
namespace {

constexpr DWORD kRemovableDeviceType = 11;
constexpr wchar_t kDiskListKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Disk\\Enum";

std::optional<STORAGE_DEVICE_NUMBER> StorageDeviceOf(const wchar_t* root) {
  // Turns "E:\" into "\\.\E:". With the last backslash kept, the name would mean the root folder
  // and not the volume.
  std::wstring name = std::wstring(L"\\\\.\\") + root;
  name.pop_back();
  const OwnedHandle device(NullIfInvalid(CreateFileW(
      name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)));
  STORAGE_DEVICE_NUMBER number;
  DWORD returned = 0;
  if (!device || !DeviceIoControl(device.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0,
                                  &number, sizeof(number), &returned, nullptr)) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

bool IsUsbDrive(const wchar_t* root, DWORD deviceType, DWORD deviceNumber) {
  if (deviceType == kRemovableDeviceType && _wcsicmp(root, L"A:\\") != 0) return true;
  // From here on the registry decides, and disk 0 is ruled out without being looked up.
  if (deviceNumber == 0) return false;
  wchar_t instance[MAX_PATH];
  DWORD size = sizeof(instance);
  // The list names its values by disk number, so disk 1 is found under "1".
  return RegGetValueW(HKEY_LOCAL_MACHINE, kDiskListKey, std::to_wstring(deviceNumber).c_str(),
                      RRF_RT_REG_SZ, nullptr, instance, &size) == ERROR_SUCCESS &&
         std::wcsstr(instance, L"USBSTOR");
}

BOOL FindUsbDrive(wchar_t* out) {
  wchar_t roots[26 * 4 + 1] = {};
  // A result as large as the array or larger means that the roots did not fit. On failure the
  // zeroed array makes the loop below end at once.
  if (!out || GetLogicalDriveStringsW(std::size(roots), roots) >= std::size(roots)) return FALSE;
  for (const wchar_t* root = roots; *root; root += std::wcslen(root) + 1) {
    const auto device = StorageDeviceOf(root);
    if (device && IsUsbDrive(root, device->DeviceType, device->DeviceNumber)) {
      std::wmemcpy(out, root, std::wcslen(root) + 1);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace YBASELIB
