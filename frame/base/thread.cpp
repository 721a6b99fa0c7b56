#include "frame/base/thread.h"

#include <process.h>

#include <memory>
#include <new>

#include "frame/base/event.h"

namespace YBASELIB {
namespace {

constexpr DWORD kStartTimeoutMs = 15000;

// The event is shared, because the starter may give up waiting before the thread has run.
struct Launch {
  YThread* runObject;
  std::shared_ptr<YEvent> started;
};

}  // namespace

YThread::~YThread() { CloseThread(); }

bool YThread::Start(BOOL waitForStart, YThread* runObject) try {
  if (thread_) return true;
  const auto started = waitForStart ? std::make_shared<YEvent>() : nullptr;
  auto launch = std::make_unique<Launch>(Launch{runObject ? runObject : this, started});

  // Suspended until its handle is stored: an object that deletes itself may be gone right after.
  // The id is kept only for a thread that exists.
  unsigned id = 0;
  const auto thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, ThreadEntry, launch.get(), CREATE_SUSPENDED, &id));
  if (!thread) return false;
  static_cast<void>(launch.release());  // The thread's now.
  threadId_ = id;
  thread_ = thread;
  ResumeThread(thread);

  if (started) started->Wait(kStartTimeoutMs);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

unsigned WINAPI YThread::ThreadEntry(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  YThread* const self = launch->runObject;
  if (launch->started) {
    // The first look at the message queue creates it.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    launch->started->Set();
  }
  launch.reset();

  const DWORD code = self->ThreadProcEx();
  self->exitCode_ = code;
  if (self->autoDelete_) delete self;
  return code;
}

void YThread::SetAutoDelete(BOOL autoDelete) { autoDelete_ = autoDelete; }

void YThread::Suspend() { SuspendThread(thread_); }

void YThread::Resume() { ResumeThread(thread_); }

void YThread::SetPriority(int priority) { SetThreadPriority(thread_, priority); }

BOOL YThread::GetExitCode(DWORD* code) { return GetExitCodeThread(thread_, code); }

void YThread::WaitForEnd() {
  if (HANDLE thread = thread_) WaitForSingleObject(thread, INFINITE);
  CloseThread();
  threadId_ = 0;
}

void YThread::CloseThread() {
  if (HANDLE thread = thread_.exchange(nullptr)) CloseHandle(thread);
}

DWORD YThread::ThreadProcEx() { return 0; }

unsigned YThread::GetThreadId() { return threadId_; }

bool YThread::IsRunning() { return thread_ != nullptr; }

}  // namespace YBASELIB
