#pragma once

#include <windows.h>

namespace YBASELIB {

// Copies the root of the first USB drive, such as "E:\", into `out`, which holds 4 characters.
BOOL FindUsbDrive(wchar_t* out);

// Decides for one root, given what its storage device reports.
bool IsUsbDrive(const wchar_t* root, DWORD deviceType, DWORD deviceNumber);

}  // namespace YBASELIB
