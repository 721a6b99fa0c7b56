#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "frame/base/element_allocator.h"
#include "frame/base/lock.h"
#include "video/display/play_clock.h"

namespace YVideo {

using PacketPool = YBASELIB::YElementAllocator<YBASELIB::YFlexBuffer>;

// The packets of one sender, held until they are due. It follows an external clock while that is
// kept fresh, and else a clock of its own, which runs faster while packets pile up. Thread-safe.
class CVideoRenderBuffer {
 public:
  // Past this the queue is emptied, and stays so until the next key frame.
  static constexpr size_t kMaxQueuedBytes = 16 << 20;
  // What a shorter packet counts as, so that their number has a limit too.
  static constexpr size_t kMinPacketCost = 4096;
  // How soon to look again when nothing tells.
  static constexpr uint32_t kPollMs = 10;

  struct PacketReleaser {
    CVideoRenderBuffer* buffer;
    void operator()(YBASELIB::YFlexBufferItem* item) const { buffer->ReleaseFrame(item); }
  };
  // A whole packet, in an item of the pool. It must not outlive the buffer.
  using Packet = std::unique_ptr<YBASELIB::YFlexBufferItem, PacketReleaser>;

  virtual ~CVideoRenderBuffer() = default;

  // Before the first packet. Without a pool every packet is dropped.
  void SetPool(PacketPool* pool) { pool_ = pool; }
  // Once this has returned, the previous clock is no longer used.
  void SetExternalClock(IPlaySyncTime* clock);

  // `packet` is longer than its header.
  void PushPacket(const uint8_t* packet, uint32_t length);
  // The packet that is due, or null. `*waitMs` becomes the time until the next one is; with nothing
  // queued it stays as it is.
  Packet GetFrame(uint32_t* waitMs);
  // Drops packets from the head until less than `keepMs` are queued.
  void Flush(uint32_t keepMs);
  void FlushAll() { Flush(0); }
  // Sets the position and the speed of the own clock. False when no position is known.
  bool SyncClock();

  // Null when there is no memory.
  Packet CopyPacket(const uint8_t* packet, uint32_t length);
  void ReleaseFrame(YBASELIB::YFlexBufferItem* item);

 private:
  bool MakeRoom(bool keyFrame, uint32_t length);
  Packet PopHead();
  // Sender time of the head; 0 for an empty queue.
  uint32_t OldestTime() const;
  // The latest sender time held, wherever in the queue it is: a packet that was overtaken on the
  // way neither shortens nor lengthens what is queued.
  uint32_t LatestHeldTime() const;
  // How far the latest packet held leads the head; 0 while the head is the latest.
  uint32_t QueuedMs() const;
  uint32_t CurrentPosition();
  uint32_t WaitForHead(uint32_t playTime);

  PacketPool* pool_ = nullptr;
  YBASELIB::YLock lock_;
  std::deque<Packet> queue_;
  size_t queuedBytes_ = 0;
  uint32_t latestTime_ = 0;  // LatestHeldTime while the queue is not empty.
  bool awaitingKeyFrame_ = false;
  IPlaySyncTime* externalClock_ = nullptr;
  CAVPlaySyncTime clock_;
  uint32_t lastSync_ = 0;
};

}  // namespace YVideo
