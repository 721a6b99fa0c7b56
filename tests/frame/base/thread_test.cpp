#include "frame/base/thread.h"

#include <gtest/gtest.h>
#include <process.h>

#include <atomic>
#include <cerrno>

#include "frame/base/event.h"
#include "frame/base/lock.h"
#include "frame/base/semaphore.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/pe_image.h"
#include "tests/support/test_thread.h"
#include "tests/support/waiting.h"

namespace YBASELIB {
namespace {

constexpr ULONGLONG kStartTimeoutMs = 15000;

// Ends with the wParam of the first message that it gets.
struct MessageThread : YThread {
  DWORD ThreadProcEx() override {
    ++runs;
    MSG message;
    GetMessageW(&message, nullptr, 0, 0);
    return static_cast<DWORD>(message.wParam);
  }
  std::atomic<int> runs = 0;
};

TEST(YThread, TakesMessagesAtOnceAndStartsOnlyOnceUntilWaitedFor) {
  MessageThread thread;
  thread.WaitForEnd();
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(thread.Start(TRUE));
    ASSERT_TRUE(PostThreadMessageW(thread.GetThreadId(), WM_APP, 42, 0));
    DWORD code = 0;
    ASSERT_TRUE(WaitUntil([&] { return thread.GetExitCode(&code) && code == 42; }));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.Start(TRUE));
    thread.WaitForEnd();
    EXPECT_EQ(thread.runs, round);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);
  }
}

TEST(YThread, RunsAnotherObjectsBody) {
  MessageThread body;
  YThread thread;
  ASSERT_TRUE(thread.Start(TRUE, &body));
  ASSERT_TRUE(PostThreadMessageW(thread.GetThreadId(), WM_APP, 0, 0));
  thread.WaitForEnd();
  EXPECT_EQ(body.runs, 1);
}

TEST(YThread, DeletesItselfWhenAsked) {
  // Static for the destructor to see, so cleared for a repeated run.
  static YEvent deleted;
  deleted.Reset();
  struct Brief : YThread {
    ~Brief() override { deleted.Set(); }
  };
  auto* thread = new Brief;
  thread->SetAutoDelete(TRUE);
  ASSERT_TRUE(thread->Start(TRUE));
  EXPECT_TRUE(deleted.Wait(kPatienceMs));
}

std::atomic<int> g_threadsRefused = 0;

// Leaves an id behind, as nothing promises that a refused start keeps its hands off it.
uintptr_t __cdecl RefuseThread(void*, unsigned, _beginthreadex_proc_type, void*, unsigned,
                               unsigned* threadId) {
  ++g_threadsRefused;
  if (threadId) *threadId = 0xDEAD;
  errno = EAGAIN;
  return 0;
}

TEST(YThread, ReportsThatItCouldNotStart) {
  g_threadsRefused = 0;
  MessageThread thread;
  {
    const ImportPatch noThreads(GetModuleHandleW(nullptr), "_beginthreadex",
                                reinterpret_cast<const void*>(RefuseThread));
    const ULONGLONG startMs = GetTickCount64();
    EXPECT_FALSE(thread.Start(TRUE));
    // No thread will ever say that it has started.
    EXPECT_LT(GetTickCount64() - startMs, kStartTimeoutMs / 2);
  }
  EXPECT_EQ(g_threadsRefused, 1);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.GetThreadId(), 0u);
  {
    const AllocationWatch watch(/*refuseFrom=*/1);
    EXPECT_FALSE(thread.Start(TRUE));
  }
  EXPECT_FALSE(thread.IsRunning());

  // Nothing is left half started.
  ASSERT_TRUE(thread.Start(TRUE));
  ASSERT_TRUE(PostThreadMessageW(thread.GetThreadId(), WM_APP, 0, 0));
  thread.WaitForEnd();
  EXPECT_EQ(thread.runs, 1);
}

TEST(YLock, IsReentrantAndExcludesOtherThreads) {
  YLock lock;
  const auto isFreeForOthers = [&] {
    bool taken = false;
    TestThread([&] {
      taken = lock.TryLock();
      if (taken) lock.Unlock();
    }).WaitForEnd();
    return taken;
  };
  {
    YAutoLock outer(&lock);
    { YAutoLock inner(&lock); }
    { YAutoLock nothing(nullptr); }
    EXPECT_FALSE(isFreeForOthers());
  }
  EXPECT_TRUE(isFreeForOthers());
}

TEST(YSemaphore, LetsThroughAsManyAsWereReleased) {
  YSemaphore semaphore(0, 4);
  semaphore.Release(4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(0));
}

}  // namespace
}  // namespace YBASELIB
