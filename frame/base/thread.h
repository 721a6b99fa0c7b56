#pragma once

#include <windows.h>

#include <atomic>

namespace YBASELIB {

// A subclass overrides ThreadProcEx and has its own way to tell it to stop. Its owner uses that and
// then calls WaitForEnd: the destructor neither stops the thread nor waits for it.
class YThread {
 public:
  YThread() = default;
  YThread(const YThread&) = delete;
  YThread& operator=(const YThread&) = delete;
  virtual ~YThread();

  // Runs the ThreadProcEx of `runObject`, or this object's, on a new thread; does nothing while
  // IsRunning. With `waitForStart` the thread can receive posted messages once this returns.
  virtual bool Start(BOOL waitForStart, YThread* runObject = nullptr);

  // Makes the object delete itself when its body returns. Nobody may wait for such an object.
  virtual void SetAutoDelete(BOOL autoDelete);

  virtual void Suspend();
  virtual void Resume();
  virtual void SetPriority(int priority);
  virtual BOOL GetExitCode(DWORD* code);

  // Waits without a time limit. Afterwards the object can be started again.
  virtual void WaitForEnd();

  virtual DWORD ThreadProcEx();
  virtual unsigned GetThreadId();

  // True from Start to WaitForEnd, also after the body has returned. Any thread may ask.
  virtual bool IsRunning();

 private:
  static unsigned WINAPI ThreadEntry(void* argument);
  void CloseThread();

  BOOL autoDelete_ = FALSE;
  DWORD exitCode_ = 0;
  unsigned threadId_ = 0;
  std::atomic<HANDLE> thread_ = nullptr;  // Owned.
};

}  // namespace YBASELIB
