// Other tests rely on these to notice faults, so a silent failure here would hide theirs.

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/allocation_watch.h"
#include "tests/support/child_program.h"
#include "tests/support/fake_clock.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/native_shell.h"
#include "tests/support/test_window.h"

namespace {

// 0 for a page that is not there.
int AccessTo(const void* address) {
  MEMORY_BASIC_INFORMATION page = {};
  VirtualQuery(address, &page, sizeof(page));
  return page.State == MEM_COMMIT ? static_cast<int>(page.Protect) : 0;
}

TEST(Support, GuardedBuffersTouchAnInaccessiblePage) {
  const GuardedBuffer after(101);
  EXPECT_EQ(AccessTo(after.end() - 1), PAGE_READWRITE);
  EXPECT_EQ(AccessTo(after.end()), 0);

  GuardedBuffer before(101, GuardedBuffer::Guard::kBefore);
  EXPECT_EQ(AccessTo(before.data() - 1), 0);
  before.MakeReadOnly();
  EXPECT_EQ(AccessTo(before.data()), PAGE_READONLY);
}

TEST(Support, AllocationsAreCounted) {
  const AllocationWatch watch;
  const std::string text(1000, 'x');
  EXPECT_EQ(watch.Count(), 1u) << text;
}

TEST(Support, TheFakeClockReplacesTheRealOne) {
  FakeClock clock(0xFFFFFFFF);
  clock.Advance(8);
  EXPECT_EQ(YBASELIB::NowMs(), 7u);
}

TEST(Support, FfmpegRunsAndItsComplaintsAreSeen) {
  EXPECT_EQ(RunFfmpeg("-f lavfi -i sine=r=8000:d=1 -f s16le tone.raw"), "");
  EXPECT_EQ(LoadFile("tone.raw").size(), 16000u);
  EXPECT_THAT(RunFfmpeg("-i missing.wav -f null -"), testing::HasSubstr("missing.wav"));
}

TEST(Support, TheTestWindowShowsWhatIsDrawnIntoIt) {
  TestWindow window(64, 48);
  const HDC context = GetDC(window.Handle());
  PatBlt(context, 32, 0, 32, 24, WHITENESS);
  ReleaseDC(window.Handle(), context);
  ASSERT_TRUE(window.WaitForColour(32, 23, RGB(255, 255, 255)));
  EXPECT_EQ(window.Read().At(32, 24), TestWindow::kBackground);
  window.Clear();
  EXPECT_EQ(window.Read().At(32, 23), TestWindow::kBackground);
}

// Sets a variable of this process's environment, or removes it for none, until the end of the
// scope; a program started meanwhile inherits it.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size > 0) {
      old_.emplace(size, L'\0');
      old_->resize(GetEnvironmentVariableW(name, old_->data(), size));
    }
    SetEnvironmentVariableW(name, value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const wchar_t* const name_;
  std::optional<std::wstring> old_;
};

// tools/test names the file for the counts of a run, and takes a program that leaves none to have
// crashed. Run by hand, a test program leaves nothing in the folder that it runs in.
TEST(Support, AProgramLeavesItsCountsOnlyWhereTheRunnerAsks) {
  wchar_t self[MAX_PATH] = L"";
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::filesystem::path folder = std::filesystem::absolute(L"run by hand");
  std::filesystem::create_directories(folder / L"asked");
  // The run's own shard would leave the child program no test.
  const ScopedVariable index(L"GTEST_SHARD_INDEX", nullptr), total(L"GTEST_TOTAL_SHARDS", nullptr);
  const auto run = [&](const wchar_t* counts) {
    const ScopedVariable asked(L"KZ_TEST_COUNTS", counts);
    return RunProgram(self, L"--gtest_filter=Support.AllocationsAreCounted", HangSite::kUnknown,
                      folder.wstring());
  };

  const auto names = [](const std::filesystem::path& path) {
    std::vector<std::wstring> found;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      found.push_back(entry.path().filename().wstring());
    }
    return found;
  };
  using testing::ElementsAre;

  ChildOutcome outcome = run(nullptr);
  ASSERT_EQ(outcome.code, 0u) << outcome.output;
  EXPECT_THAT(outcome.output, testing::HasSubstr("[  PASSED  ] 1 test."));
  EXPECT_THAT(names(folder), ElementsAre(L"asked"));
  EXPECT_THAT(names(folder / L"asked"), ElementsAre());

  outcome = run(L"asked\\counts");
  ASSERT_EQ(outcome.code, 0u) << outcome.output;
  EXPECT_THAT(names(folder), ElementsAre(L"asked"));
  EXPECT_THAT(names(folder / L"asked"), ElementsAre(L"counts"));
  EXPECT_EQ(LoadText(folder / L"asked" / L"counts"), "1 0 0\n");
}

}  // namespace
