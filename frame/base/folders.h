// A path of MAX_PATH characters or more makes these functions fail.
#pragma once

#include <windows.h>

#include <cstdint>

namespace YBASELIB {

// True also when a file or folder of that name exists already.
BOOL CreateFolderTree(const wchar_t* path);

// Hidden and system folders are spared, as are files with neither the archive nor the normal
// attribute; the call then fails. A junction or link is removed itself and never followed.
BOOL DeleteFolderTree(const wchar_t* folder);

// Deletes, as DeleteFolderTree would, the entries whose age in whole days is more than `days`.
BOOL DeleteOldEntries(const wchar_t* folder, uint32_t days);

bool IsOlderThan(const FILETIME& created, const FILETIME& now, uint32_t days);

}  // namespace YBASELIB
