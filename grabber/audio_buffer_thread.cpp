#include "grabber/audio_buffer_thread.h"

#include <algorithm>

#include "frame/host_logger.h"
#include "grabber/media_file_graph.h"

namespace ZaMedia {
namespace {

using FRAMEWORKSDK::Log;
using FRAMEWORKSDK::LogAt;
using YBASELIB::YAutoLock;

constexpr int kQueueLength = 300;
constexpr double kReleaseLeadSeconds = 0.15;
constexpr DWORD kCallbackPollMs = 5;

}  // namespace

DWORD PacingDelayMs(double lead) {
  if (!(lead > kReleaseLeadSeconds)) return 0;
  const double halfTheWaitMs = (lead - kReleaseLeadSeconds) * 500;
  return static_cast<DWORD>(std::clamp(halfTheWaitMs, 1.0, 10.0));
}

CAudioBufferThread::CAudioBufferThread() : YPoolTemplate(kQueueLength, 0) {}

bool CAudioBufferThread::Start(MediaFileGraph* graph) {
  if (!graph) return false;
  graph_ = graph;
  lastStart_ = -1;
  ResetStop();
  if (!YThread::Start(TRUE)) return false;
  SetPriority(THREAD_PRIORITY_HIGHEST);
  return true;
}

void CAudioBufferThread::Stop() {
  SetStop();
  WaitForEnd();
}

void CAudioBufferThread::WriteData(double startSeconds, const uint8_t* data, uint32_t length) {
  if (!graph_) return;
  inputRate_.AddAndLog(
      length, L"<CAudioBufferThread::WriteData>,Input Bitrate = %d kbps,Framerate = %d fps.\n");
  if (lastStart_ > startSeconds) {
    DropQueue();
    Log(L"<CAudioBufferThread::WriteData>,Current Sample Time < Last Sample Time,"
        L"Clear All BusyBuffer.\n");
  }
  lastStart_ = startSeconds;

  CAudioBuffer* const buffer = TakeBufferToFill();
  if (!buffer) return;
  if (!buffer->SetData(data, length)) return AddFree(buffer);
  const double bytesPerSecond = graph_->state->results.audioFormat.nAvgBytesPerSec;
  buffer->SetTime(startSeconds, startSeconds + length / bytesPerSecond);
  buffer->SetUserValue(jumps_);
  InsertBusy(buffer, kAppend);
}

void CAudioBufferThread::DropQueue() {
  YAutoLock guard(&Busy().lock);
  ++jumps_;
  ReleaseBusy(GetBusyCount(), YBASELIB::kPoolFront);
}

CAudioBuffer* CAudioBufferThread::TakeBufferToFill() {
  if (CAudioBuffer* const buffer = GetFree(0)) return buffer;
  ReleaseBusy(1, YBASELIB::kPoolFront);
  CAudioBuffer* const buffer = GetFree(0);
  if (buffer) {
    Log(L"<CAudioBufferThread::WriteData>,Buffer Full,Clear One BusyBuffer,BusyCount = %d.\n",
        GetBusyCount());
  }
  return buffer;
}

void CAudioBufferThread::InsertBusy(CAudioBuffer* buffer, uint32_t position) {
  if (!buffer) return;
  Queue& busy = Busy();
  YAutoLock guard(&busy.lock);
  busy.buffers.insert(busy.buffers.begin() + std::min<size_t>(position, busy.buffers.size()),
                      buffer);
  busy.available.Release(1);
}

DWORD CAudioBufferThread::ThreadProcEx() {
  if (!graph_) return 0xFFFFFFFF;
  Log(L"Enter CAudioBufferThread.\n");
  while (WaitForCallback()) {
    CAudioBuffer* const buffer = GetBusy(INFINITE);
    if (!buffer) break;
    Pace(buffer);
  }
  Log(L"Leave CAudioBufferThread.\n");
  return 0;
}

// False when the thread was stopped first.
bool CAudioBufferThread::WaitForCallback() {
  while (!graph_->state->audioCallback) {
    if (WaitStop(kCallbackPollMs)) return false;
  }
  return true;
}

// Releases the buffer if it is due; else puts it back and sleeps a little.
void CAudioBufferThread::Pace(CAudioBuffer* buffer) {
  double start = 0;
  double end = 0;
  buffer->GetTime(&start, &end);

  double now = 0;
  if (graph_->position && graph_->position->get_CurrentPosition(&now) == S_OK) {
    LogAt(kLogDetail,
          L"<CAudioBufferThread::Get Audio Data>:StartTime = %.5f,EndTime = %.5f,"
          L"Current Time = %.5f\n",
          start, end, now);
    if (const DWORD delayMs = PacingDelayMs(start - now)) {
      PutBack(buffer);
      WaitStop(delayMs);
      return;
    }
  }

  const GraphState& state = *graph_->state;
  if (const MediaDataCallback callback = state.audioCallback; callback && !IsStale(*buffer)) {
    LogAt(kLogDetail,
          L"<CAudioBufferThread::Callback Audio Data>:StartTime = %.5f,EndTime = %.5f,"
          L"Current Time = %.5f\n",
          start, end, now);
    callback(state.callbackContext, start, buffer->GetPtr(), buffer->GetDataLen());
  }
  AddFree(buffer);
}

// A stale buffer at the front would hold up the queue until the playback reached it again.
void CAudioBufferThread::PutBack(CAudioBuffer* buffer) {
  YAutoLock guard(&Busy().lock);
  if (IsStale(*buffer)) return AddFree(buffer);
  InsertBusy(buffer, 0);
}

}  // namespace ZaMedia
