#include <windows.h>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  SetUnhandledExceptionFilter(ReportCrash);
  testing::InitGoogleMock(&argc, argv);
  const std::filesystem::path counts = std::filesystem::absolute("counts");
  const int result = RUN_ALL_TESTS();

  // tools/test takes a program that leaves no counts to have crashed.
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  std::ofstream(counts, std::ios::binary)
      << run.successful_test_count() << ' ' << run.failed_test_count() << ' '
      << run.skipped_test_count() << '\n';
  return result;
}
