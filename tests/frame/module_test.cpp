// The built DLL, as a host sees it.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/proc_address.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_logger.h"

namespace {

template <typename T>
const T* At(HMODULE module, size_t offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(module) + offset);
}

const IMAGE_OPTIONAL_HEADER& HeaderOf(HMODULE module) {
  return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew)->OptionalHeader;
}

template <typename T>
const T* DirectoryOf(HMODULE module, int index) {
  return At<T>(module, HeaderOf(module).DataDirectory[index].VirtualAddress);
}

TEST(Module, HasTwoExportsAndNeedsOnlyWindows) {
  const LoadedModule module;
  const HMODULE handle = module.Handle();
  EXPECT_EQ(
      DirectoryOf<IMAGE_EXPORT_DIRECTORY>(handle, IMAGE_DIRECTORY_ENTRY_EXPORT)->NumberOfFunctions,
      2u);
  EXPECT_EQ(GetProcAddress(handle, MAKEINTRESOURCEA(1)), GetProcAddress(handle, "DllMain"));
  EXPECT_EQ(GetProcAddress(handle, MAKEINTRESOURCEA(2)), GetProcAddress(handle, "KzDll"));

  for (auto* import = DirectoryOf<IMAGE_IMPORT_DESCRIPTOR>(handle, IMAGE_DIRECTORY_ENTRY_IMPORT);
       import->Name != 0; ++import) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA(At<char>(handle, import->Name)), path, MAX_PATH);
    EXPECT_THAT(CharLowerA(path), testing::StartsWith("c:\\windows\\"));
  }

  constexpr WORD kProtections =
      IMAGE_DLLCHARACTERISTICS_NX_COMPAT | IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE;
  EXPECT_EQ(HeaderOf(handle).DllCharacteristics & kProtections, kProtections);
}

TEST(Module, FillsOnlyATableOfTheRightSize) {
  const LoadedModule module;
  const auto entry = ProcAs<KzDllFunction>(GetProcAddress(module.Handle(), "KzDll"));
  EXPECT_EQ(entry(nullptr), E_POINTER);
  ModuleFunctionTable table;
  table.size += 4;
  EXPECT_EQ(entry(&table), E_FAIL);
  EXPECT_EQ(table.GetVersion, nullptr);

  std::vector<uint32_t> words(3, 9);
  EXPECT_EQ(module->GetVersion(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(module->GetVersion(&words[0], &words[1], &words[2]), S_OK);
  EXPECT_THAT(words, testing::ElementsAre(0x01000001, 1, 0));
  EXPECT_EQ(module->GetComponents(nullptr, nullptr), S_OK);
  EXPECT_FALSE(module->HasLiveObjects());
}

TEST(Module, TheFirstCreationInstallsTheLoggerEvenIfItFails) {
  const auto host = MakeCom<RecordingHost>();
  const LoadedModule module;
  void* object = nullptr;
  EXPECT_EQ(module->CreateInstance(IID_IUnknown, IID_IUnknown, nullptr, host.Get(), &object),
            E_FAIL);
  EXPECT_EQ(module->CreateInstance(IID_IUnknown, IID_IUnknown, nullptr, host.Get(), nullptr),
            E_POINTER);
  EXPECT_EQ(host->createCalls, 1);
  EXPECT_EQ(host->lastRequest, L"KzMedia 3 2");
}

}  // namespace
