#include "platform/fault_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <stdexcept>
#include <utility>

#include "frame/base/event.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_thread.h"
#include "tests/support/waiting.h"

namespace {

void DivideByZero() {
  volatile int one = 1, zero = 0;
  one = one / zero;
}

TEST(FaultGuard, EveryKindOfFailureIsCaughtAgainAndAgain) {
  const std::pair<const char*, void (*)()> failures[] = {
      {"page fault", WriteToNoAccessPage},
      {"division", DivideByZero},
      {"illegal instruction", [] { asm volatile("ud2"); }},
      {"structured", [] { RaiseException(0xE0001234, EXCEPTION_NONCONTINUABLE, 0, nullptr); }},
      {"C++", [] { throw std::runtime_error("no"); }},
  };
  for (int round = 0; round < 50; ++round) {
    for (const auto& [name, fail] : failures) EXPECT_FALSE(RunGuarded(fail)) << name;
    bool ran = false;
    EXPECT_TRUE(RunGuarded([&] { ran = true; }));
    EXPECT_TRUE(ran);
  }
}

// The 32-bit emulator cannot tell a stack's guard page from any other fault.
#ifdef _WIN64
[[gnu::noinline]] int Recurse(int depth) {
  volatile int ballast[64] = {depth};
  return depth < 0 ? 0 : Recurse(ballast[0] + 1) + ballast[1];
}

TEST(FaultGuard, TheStackMayOverflowMoreThanOnce) {
  const TestThread thread([] {
    for (int round = 0; round < 3; ++round) EXPECT_FALSE(RunGuarded([] { Recurse(0); }));
  });
}
#endif

TEST(FaultGuard, InnerHandlersComeFirst) {
  EXPECT_TRUE(RunGuarded([&] {
    EXPECT_FALSE(RunGuarded(WriteToNoAccessPage));
    OutputDebugStringA("raises an exception, and handles it\n");
  }));
  EXPECT_FALSE(RunGuarded([] {
    EXPECT_TRUE(RunGuarded([] {}));
    WriteToNoAccessPage();
  }));
}

TEST(FaultGuard, FloatingPointWorksAfterAFaultInMmxCode) {
  EXPECT_FALSE(RunGuarded([] {
    std::fesetround(FE_UPWARD);
    asm volatile("pxor %mm0, %mm0");
    WriteToNoAccessPage();
  }));
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  volatile long double half = 0.5;
  EXPECT_TRUE(half + half == 1);
}

TEST(FaultGuard, AFaultEndsOnlyTheGuardOfItsOwnThread) {
  YBASELIB::YEvent otherIsInside, mineIsInside, otherHasFaulted;
  const TestThread other([&] {
    EXPECT_FALSE(RunGuarded([&] {
      otherIsInside.Set();
      mineIsInside.Wait(kPatienceMs);
      WriteToNoAccessPage();
    }));
    otherHasFaulted.Set();
  });
  ASSERT_TRUE(otherIsInside.Wait(kPatienceMs));
  EXPECT_TRUE(RunGuarded([&] {
    mineIsInside.Set();
    EXPECT_TRUE(otherHasFaulted.Wait(kPatienceMs));
  }));
}

}  // namespace
