// Other tests rely on these to notice faults, so a silent failure here would hide theirs.

#include <gmock/gmock.h>

#include <string>

#include "tests/support/allocation_watch.h"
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

}  // namespace
