#include <windows.h>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/wide_text.h"

namespace {

constexpr wchar_t kCountsVariable[] = L"KZ_TEST_COUNTS";

// Names the place of a crash as an offset into its module, for addr2line.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  MEMORY_BASIC_INFORMATION region = {};
  VirtualQuery(record.ExceptionAddress, &region, sizeof(region));
  char module[MAX_PATH] = "";
  GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), module, MAX_PATH);
  std::printf(
      "crash: exception 0x%08lX at %s+0x%tX\n", record.ExceptionCode, module,
      static_cast<char*>(record.ExceptionAddress) - static_cast<char*>(region.AllocationBase));
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Where tools/test asks for the counts of the run, relative to the folder that the program starts
// in. A program run by hand leaves none.
std::optional<std::filesystem::path> CountsFile() {
  const wchar_t* const path = _wgetenv(kCountsVariable);
  if (!path || !*path) return std::nullopt;
  return std::filesystem::absolute(path);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  SetUnhandledExceptionFilter(ReportCrash);
  testing::InitGoogleMock(&argc, argv);
  const std::optional<std::filesystem::path> counts = CountsFile();
  const int result = RUN_ALL_TESTS();

  // tools/test takes a program that leaves no counts to have crashed.
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (counts) {
    std::ofstream file(*counts, std::ios::binary);
    file << run.successful_test_count() << ' ' << run.failed_test_count() << ' '
         << run.skipped_test_count() << '\n';
    if (!file.flush()) {
      std::printf("the counts could not be written to %s\n", ToUtf8(counts->wstring()).c_str());
    }
  }
  return result;
}
