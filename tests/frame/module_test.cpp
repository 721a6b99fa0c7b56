// The built DLL, as a host sees it.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/proc_address.h"
#include "tests/support/loaded_module.h"
#include "tests/support/pe_image.h"
#include "tests/support/recording_logger.h"

namespace {

TEST(Module, HasTwoExportsAndNeedsOnlyWindows) {
  const LoadedModule module;
  const HMODULE handle = module.Handle();
  EXPECT_EQ(ExportCount(handle), 2u);
  // Hosts may look the functions up by ordinal as well as by name, so the numbers must stay tied
  // to these names.
  EXPECT_EQ(GetProcAddress(handle, MAKEINTRESOURCEA(1)), GetProcAddress(handle, "DllMain"));
  EXPECT_EQ(GetProcAddress(handle, MAKEINTRESOURCEA(2)), GetProcAddress(handle, "KzDll"));
  EXPECT_THAT(ImportsFromOutsideWindows(handle), testing::IsEmpty());

  constexpr WORD kProtections =
      IMAGE_DLLCHARACTERISTICS_NX_COMPAT | IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE;
  EXPECT_EQ(HeaderOf(handle).DllCharacteristics & kProtections, kProtections);
}

TEST(Module, FillsOnlyATableOfTheRightSize) {
  const LoadedModule module;
  const auto entry = ProcAs<KzDllFunction>(GetProcAddress(module.Handle(), "KzDll"));
  EXPECT_EQ(entry(nullptr), E_POINTER);
  ModuleFunctionTable table;
  // A table whose size differs is refused before anything is written to it, so GetVersion stays
  // null.
  table.size += 4;
  EXPECT_EQ(entry(&table), E_FAIL);
  EXPECT_EQ(table.GetVersion, nullptr);

  // Starting from 9 shows that the final 0 is really written. Each output may also be null.
  std::vector<uint32_t> words(3, 9);
  EXPECT_EQ(module->GetVersion(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(module->GetVersion(&words[0], &words[1], &words[2]), S_OK);
  EXPECT_THAT(words, testing::ElementsAre(0x01000001, 1, 0));
  EXPECT_EQ(module->GetComponents(nullptr, nullptr), S_OK);
  EXPECT_FALSE(module->HasLiveObjects());
}

// The class asked for is not in the table, so creation fails, yet the logger has been requested by
// then. The second call fails on its null output pointer and must not request another, so
// createCalls stays at 1.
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
