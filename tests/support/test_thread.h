#pragma once

#include <functional>
#include <utility>

#include "frame/base/thread.h"

// Runs a function on another thread, and waits for it when destroyed.
class TestThread : public YBASELIB::YThread {
 public:
  explicit TestThread(std::function<void()> body) : body_(std::move(body)) { YThread::Start(TRUE); }
  ~TestThread() override { YThread::WaitForEnd(); }

 private:
  DWORD ThreadProcEx() override {
    body_();
    return 0;
  }

  std::function<void()> body_;
};
