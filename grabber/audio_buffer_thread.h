#pragma once

#include <atomic>
#include <cstdint>

#include "frame/base/pool.h"
#include "frame/base/thread.h"
#include "grabber/audio_buffer.h"
#include "grabber/bitrate_calculator.h"

namespace ZaMedia {

struct MediaFileGraph;

// How long to hold back a buffer that starts `lead` seconds ahead of the playback before looking
// again; 0 when it is due.
DWORD PacingDelayMs(double lead);

// The audio renderer draws data long before it plays them. This thread queues what is grabbed, and
// hands each buffer to the graph state's audio callback shortly before it is heard.
class CAudioBufferThread : public YBASELIB::YThread, public YBASELIB::YPoolTemplate<CAudioBuffer> {
 public:
  static constexpr uint32_t kAppend = UINT32_MAX;

  CAudioBufferThread();
  ~CAudioBufferThread() override { Stop(); }

  bool Start(MediaFileGraph* graph);
  // The callback is not called after this returns.
  void Stop();

  // Called on the streaming thread, which must never wait: a full queue drops its oldest buffer. A
  // time earlier than the last one means a seek, and empties the queue.
  void WriteData(double startSeconds, const uint8_t* data, uint32_t length);

  // Queues the buffer before the one at `position`; past the end, appends it.
  void InsertBusy(CAudioBuffer* buffer, uint32_t position);

  DWORD ThreadProcEx() override;

 private:
  using YThread::Start;

  void DropQueue();
  CAudioBuffer* TakeBufferToFill();
  bool WaitForCallback();
  void Pace(CAudioBuffer* buffer);
  void PutBack(CAudioBuffer* buffer);
  bool IsStale(const CAudioBuffer& buffer) const { return buffer.GetUserValue() != jumps_; }

  MediaFileGraph* graph_ = nullptr;
  double lastStart_ = -1;
  CBitrateCalculator inputRate_;

  // Backwards jumps so far. Each buffer carries the count from when it was written, because the one
  // that this thread has in hand escapes DropQueue.
  std::atomic<uint32_t> jumps_ = 0;
};

}  // namespace ZaMedia
