#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/base/drives.h"
#include "frame/base/dynamic_library.h"
#include "frame/base/folders.h"
#include "frame/base/module_file.h"
#include "platform/owned.h"
#include "tests/support/native_shell.h"

namespace YBASELIB {
namespace {

using std::filesystem::exists;

constexpr uint64_t kHour = 3600ull * 10'000'000;

FILETIME ToFileTime(uint64_t ticks) {
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

TEST(ModuleFile, TheTitleHasNeitherFolderNorExtension) {
  EXPECT_EQ(FileTitle(L"C:\\Apps\\KzMedia.dll"), L"KzMedia");
  EXPECT_EQ(FileTitle(L"C:\\Apps.old\\KzMedia"), L"KzMedia");
  EXPECT_EQ(FileTitle(L"a.b.dll"), L"a.b");

  wchar_t title[11] = L"untouched";
  EXPECT_FALSE(GetModuleFileTitle(nullptr, title, 10));
  EXPECT_STREQ(title, L"untouched");
  EXPECT_TRUE(GetModuleFileTitle(nullptr, title, 11));
  EXPECT_STREQ(title, L"frame_test");
  EXPECT_TRUE(exists(std::wstring(GetModuleFolder(nullptr)) + L"frame_test.exe"));
}

TEST(ModuleFile, AMissingVersionStringIsEmptyNotThePreviousOne) {
  for (const auto& [file, name] : {std::pair(L"kernel32.dll", L"NoSuchName"),
                                   std::pair(L"missing.dll", L"OriginalFilename")}) {
    EXPECT_STREQ(GetFileVersionString(L"kernel32.dll", L"OriginalFilename"), L"kernel32.dll");
    EXPECT_STREQ(GetFileVersionString(file, name), L"");
  }
}

TEST(YDynamicLibrary, FindsExportsOnlyWhileLoaded) {
  {
    YDynamicLibrary library;
    EXPECT_FALSE(library.Load(nullptr));
    EXPECT_FALSE(library.Load(L"missing.dll"));
    EXPECT_EQ(library.GetProc("KzDll"), nullptr);
    ASSERT_TRUE(library.Load(ProductPath(L"KzMedia.dll").c_str()));
    EXPECT_NE(library.GetProc("KzDll"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(L"KzMedia.dll"), nullptr);
}

TEST(Folders, TreesAreCreatedAndDeletedButHiddenFoldersStay) {
  ASSERT_TRUE(CreateFolderTree(L"tree\\a\\b"));
  ASSERT_TRUE(CreateFolderTree(L"tree\\hidden"));
  SaveFile("tree/a/b/file", {});
  EXPECT_TRUE(CreateFolderTree(L"tree\\a\\b\\file"));
  EXPECT_FALSE(CreateFolderTree(L"tree\\a\\b\\file\\below"));

  std::filesystem::rename("tree/hidden", "tree/.hidden");  // Wine's way to hide it.
  ASSERT_TRUE(GetFileAttributesW(L"tree\\.hidden") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(DeleteFolderTree(L"tree\\"));
  EXPECT_FALSE(exists("tree/a"));
  ASSERT_TRUE(RemoveDirectoryW(L"tree\\.hidden"));
  EXPECT_TRUE(DeleteFolderTree(L"tree"));
  EXPECT_FALSE(exists("tree"));
}

TEST(Folders, LinksAreNotFollowed) {
  ASSERT_EQ(RunInShell("mkdir linked precious && touch precious/file &&"
                       " ln -s ../precious linked/link"),
            "");
  ASSERT_TRUE(exists("linked/link/file"));
  for (const wchar_t* folder : {L"linked", L"linked\\link", L"linked\\link\\"}) {
    DeleteFolderTree(folder);
    ASSERT_TRUE(exists("precious/file")) << folder;
  }
}

TEST(Folders, APathThatDoesNotFitFails) {
  const std::wstring path = L"long\\" + std::wstring(MAX_PATH, L'x');
  EXPECT_FALSE(CreateFolderTree(path.c_str()));
  EXPECT_FALSE(exists("long"));
  EXPECT_FALSE(DeleteFolderTree(path.c_str()));
  EXPECT_FALSE(DeleteOldEntries(path.c_str(), 1));

  // Each name fits, but not the two together.
  const std::string name(150, 'x');
  ASSERT_EQ(RunInShell("mkdir -p deep/" + name + "/" + name + " && touch -d '9 days ago' deep/*"),
            "");
  EXPECT_FALSE(DeleteOldEntries(L"deep", 1));
}

TEST(Folders, OldEntriesGoByTheirRealAge) {
  const SYSTEMTIME newYear = {2027, 1, 0, 1, 1, 0, 0, 0};
  FILETIME now;
  SystemTimeToFileTime(&newYear, &now);
  const uint64_t ticks = uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
  EXPECT_FALSE(IsOlderThan(ToFileTime(ticks - 2 * kHour), now, 0));
  EXPECT_FALSE(IsOlderThan(ToFileTime(ticks - 95 * kHour), now, 3));
  EXPECT_TRUE(IsOlderThan(ToFileTime(ticks - 96 * kHour), now, 3));
  EXPECT_FALSE(IsOlderThan(ToFileTime(ticks + 999 * kHour), now, 3));

  // Wine reports the time of the last change as the creation time.
  ASSERT_EQ(RunInShell("mkdir -p logs/folder && touch logs/new logs/folder/file &&"
                       " touch -d '9 days ago' logs/old logs/folder"),
            "");
  EXPECT_TRUE(DeleteOldEntries(L"logs", 7));
  EXPECT_TRUE(exists("logs/new"));
  EXPECT_FALSE(exists("logs/old"));
  EXPECT_FALSE(exists("logs/folder"));
}

// Stands in for HKEY_LOCAL_MACHINE, so that the machine's own list of disks is left alone.
class Drives : public testing::Test {
 protected:
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const Owned<HKEY, RegCloseKey> standIn(key);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }

 private:
  const std::wstring name_ = L"Software\\KzMediaTest" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(Drives, AUsbDriveIsKnownByItsTypeOrItsDiskEntry) {
  wchar_t root[4] = L"";
  EXPECT_FALSE(FindUsbDrive(root));

  for (const auto& [number, instance] :
       {std::pair(L"0", L"USBSTOR\\Disk"), std::pair(L"1", L"SCSI\\Disk"),
        std::pair(L"2", L"USBSTOR\\Disk")}) {
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\Disk\\Enum",
                        number, REG_SZ, instance, (wcslen(instance) + 1) * sizeof(wchar_t)),
        ERROR_SUCCESS);
  }
  EXPECT_TRUE(IsUsbDrive(L"E:\\", 11, 0));
  EXPECT_FALSE(IsUsbDrive(L"a:\\", 11, 0));
  EXPECT_FALSE(IsUsbDrive(L"C:\\", 7, 0));
  EXPECT_FALSE(IsUsbDrive(L"D:\\", 7, 1));
  EXPECT_TRUE(IsUsbDrive(L"E:\\", 7, 2));
  EXPECT_FALSE(IsUsbDrive(L"F:\\", 7, 3));
}

}  // namespace
}  // namespace YBASELIB
