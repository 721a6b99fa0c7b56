/*
 * Creates and deletes folder trees and judges the age of entries. Deletion is recursive:
 * DeleteEntries lists a folder and passes the chosen entries to DeleteEntry, which for a subfolder
 * goes through DeleteContents back to DeleteEntries. Only paths that are too long are reported
 * upwards; an entry that could not be deleted shows when removing its parent fails because it is
 * not empty.
 */
#include "frame/base/folders.h"

#include <cwchar>
#include <string>

#include "platform/owned.h"

namespace YBASELIB {
namespace {

// A FILETIME counts units of 100 nanoseconds, 10 million to the second.
constexpr uint64_t kFileTimeTicksPerDay = 24ull * 60 * 60 * 10'000'000;

uint64_t Ticks(const FILETIME& time) {
  return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

bool MakeFolder(const wchar_t* path) {
  return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool IsLink(std::wstring path) {
  // With a separator at its end, the path may stand for the link's target.
  path.erase(path.find_last_not_of(L"\\/") + 1);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The next three return false when a path did not fit, at any depth.
bool DeleteContents(const wchar_t* folder);

bool DeleteEntry(const std::wstring& path, DWORD attributes) {
  if (path.size() >= MAX_PATH) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // True although the folder stays, because its path did fit.
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return true;
    if (!DeleteContents(path.c_str())) return false;
    RemoveDirectoryW(path.c_str());
  } else if (attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) {
    DeleteFileW(path.c_str());
  }
  return true;
}

template <typename Predicate>
bool DeleteEntries(std::wstring folder, Predicate chosen) {
  if (!folder.ends_with(L'\\')) folder += L'\\';
  const std::wstring pattern = folder + L"*.*";
  if (pattern.size() >= MAX_PATH) return false;

  WIN32_FIND_DATAW entry;
  const Owned<HANDLE, FindClose> search(NullIfInvalid(FindFirstFileW(pattern.c_str(), &entry)));
  // A folder that cannot be listed, such as a missing one, counts as having nothing that did not
  // fit.
  if (!search) return true;
  bool allFit = true;
  do {
    const std::wstring name = entry.cFileName;
    // In a do-while loop, continue still evaluates the condition, so the search moves on.
    if (name == L"." || name == L".." || !chosen(entry)) continue;
    if (!DeleteEntry(folder + name, entry.dwFileAttributes)) allFit = false;
  } while (FindNextFileW(search.get(), &entry));
  return allFit;
}

// What lies behind a link belongs to another folder.
bool DeleteContents(const wchar_t* folder) {
  // For a link this deletes nothing and returns true, so the caller goes on to remove the link
  // itself.
  return IsLink(folder) || DeleteEntries(folder, [](const auto&) { return true; });
}

}  // namespace

BOOL CreateFolderTree(const wchar_t* path) {
  if (!path || std::wcslen(path) >= MAX_PATH) return FALSE;
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES || MakeFolder(path)) return TRUE;
  const wchar_t* const lastBackslash = std::wcsrchr(path, L'\\');
  // For "C:\a\b" with "C:\a" missing, the first attempt fails, the call for "C:\a" creates the
  // parent, and the second attempt succeeds. The recursion ends at a path that exists or has no
  // backslash.
  return lastBackslash && CreateFolderTree(std::wstring(path, lastBackslash).c_str()) &&
         MakeFolder(path);
}

BOOL DeleteFolderTree(const wchar_t* folder) {
  if (!folder || !*folder) return TRUE;
  return DeleteContents(folder) && RemoveDirectoryW(folder);
}

BOOL DeleteOldEntries(const wchar_t* folder, uint32_t days) {
  if (!folder || !*folder) return TRUE;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Only the folder's direct entries are tested for age. An old subfolder is emptied whatever the
  // age of its contents.
  return DeleteEntries(folder, [&](const WIN32_FIND_DATAW& entry) {
    return IsOlderThan(entry.ftCreationTime, now, days);
  });
}

bool IsOlderThan(const FILETIME& created, const FILETIME& now, uint32_t days) {
  // The first test keeps the unsigned subtraction from wrapping for a creation time in the future.
  // An age of 7.9 days divides to 7, which is not more than 7.
  return Ticks(created) < Ticks(now) && (Ticks(now) - Ticks(created)) / kFileTimeTicksPerDay > days;
}

}  // namespace YBASELIB
