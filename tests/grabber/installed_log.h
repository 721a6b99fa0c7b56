#pragma once

#include "frame/host_logger.h"
#include "tests/support/recording_logger.h"

// Records what the code that is linked into the test logs. Must outlive every thread that logs.
class InstalledLog {
 public:
  InstalledLog() { FRAMEWORKSDK::InstallLogger(Host(), L"test", 0, 0); }
  InstalledLog(const InstalledLog&) = delete;
  InstalledLog& operator=(const InstalledLog&) = delete;
  ~InstalledLog() { FRAMEWORKSDK::ReleaseLogger(); }

  IUnknown* Host() const { return host_.Get(); }
  RecordingLogger* operator->() const { return host_->logger.Get(); }

 private:
  const ComPtr<RecordingHost> host_ = MakeCom<RecordingHost>();
};
