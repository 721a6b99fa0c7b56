/*
 * These tests install a logger obtained from a fake host and check what text reaches it. The
 * installed logger is shared by the whole process: Log, LogAt and LogToHost take no logger
 * argument, so the order of installation and logging matters. Other tests cover two threads
 * installing at once and the binary layout of the logger interface.
 */
#include "frame/host_logger.h"

#include <gtest/gtest.h>

#include "frame/base/event.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_thread.h"
#include "tests/support/waiting.h"

namespace FRAMEWORKSDK {
namespace {

class HostLoggerTest : public testing::Test {
 protected:
  // Without this, a logger installed by one test would still be in place for the next. It runs
  // before host_ is destroyed.
  ~HostLoggerTest() override { ReleaseLogger(); }
  const ComPtr<RecordingHost> host_ = MakeCom<RecordingHost>();
};

TEST_F(HostLoggerTest, MessagesReachTheHostOnlyOnceItHasMadeALogger) {
  EXPECT_EQ(InstallLogger(nullptr, L"name", 3, 2), E_FAIL);
  EXPECT_EQ(InstallLogger(host_.Get(), nullptr, 3, 2), E_FAIL);
  host_->offersService = false;
  EXPECT_EQ(InstallLogger(host_.Get(), L"name", 3, 2), E_NOINTERFACE);
  host_->offersService = true;
  host_->createResult = E_ABORT;
  EXPECT_EQ(InstallLogger(host_.Get(), L"name", 3, 2), E_ABORT);
  Log(L"lost\n");
  LogToHost(L"lost\n");

  // S_FALSE is a success code too, so the installation succeeds and reports plain S_OK. The failed
  // attempts before it do not prevent this one.
  host_->createResult = S_FALSE;
  EXPECT_EQ(InstallLoggerEx(host_.Get(), L"name", 3, 2, 1), S_OK);
  EXPECT_EQ(host_->lastRequest, L"name 3 2 1");
  LogAt(kLogDetail, L"%s %d\n", L"wide", 1);
  LogToHost(L"%s %.1f\n", L"list", 2.5);
  EXPECT_EQ(host_->logger->Text(), L"wide 1\nlist 2.5\n");
  EXPECT_EQ(host_->logger->Lines()[0].level, 5);
  // Release returns the remaining count, and 1 means that only host_ still holds the host.
  host_->AddRef();
  EXPECT_EQ(host_->Release(), 1u) << "the service was not released";
}

TEST_F(HostLoggerTest, TwoFirstInstallationsAtOnceMakeOneLogger) {
  // Stays inside the first call long enough for an unguarded second one to arrive.
  struct SlowHost : RecordingHost {
    HRESULT STDMETHODCALLTYPE CreateLogger(const wchar_t* name, int a, int b,
                                           IFrameLogger** out) override {
      entered.Set();
      Sleep(200);
      return RecordingHost::CreateLogger(name, a, b, out);
    }
    YBASELIB::YEvent entered;
  };
  const auto host = MakeCom<SlowHost>();
  {
    TestThread first([&] { InstallLogger(host.Get(), L"first", 3, 2); });
    ASSERT_TRUE(host->entered.Wait(kPatienceMs));
    // The second caller gets S_OK although its name is never passed to a host, since createCalls
    // stays at 1.
    EXPECT_EQ(InstallLogger(host.Get(), L"second", 3, 2), S_OK);
  }
  EXPECT_EQ(host->createCalls, 1);
}

// A host built with another compiler finds the operations by slot.
TEST_F(HostLoggerTest, LogAndLogVAreInSlots8And14) {
  IFrameLogger* const logger = host_->logger.Get();
  void** const slots = *reinterpret_cast<void***>(logger);
  reinterpret_cast<void(__cdecl*)(void*, int, const wchar_t*, ...)>(slots[8])(logger, 3, L"%d", 8);
  // The text has no format specifiers, so the empty argument list is never read.
  reinterpret_cast<void(WINAPI*)(void*, const wchar_t*, va_list)>(slots[14])(logger, L" V", {});
  EXPECT_EQ(host_->logger->Text(), L"8 V");
}

}  // namespace
}  // namespace FRAMEWORKSDK
