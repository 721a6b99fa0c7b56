#include "video/display/render_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "frame/base/clock.h"
#include "kzmedia/video_packet.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using YBASELIB::NowMs;
using YBASELIB::YAutoLock;
using YBASELIB::YFlexBufferItem;

constexpr uint32_t kOverflowMs = 2000;  // With this much queued, a key frame replaces it all.
constexpr uint32_t kCatchUpMs = 1000;   // More than this is played within that time.
constexpr uint32_t kSyncIntervalMs = 1000;
constexpr uint32_t kStaleClockMs = 2000;
constexpr int64_t kClockJumpMs = 5000;
constexpr uint32_t kMaxWaitMs = 1000;
constexpr int kPositionReads = 3;

// What the items of a pool may keep between them for reuse.
constexpr uint32_t kPoolBudgetBytes = 64 << 20;

// How far `time` is after `reference`, also across the wrap; negative when it is before.
int64_t Lead(uint32_t time, uint32_t reference) { return static_cast<int32_t>(time - reference); }

uint32_t SenderTime(const CVideoRenderBuffer::Packet& packet) {
  return VideoPacketHeader::Read(packet->GetPtr()).timeMs;
}

size_t CostOf(uint32_t length) {
  return std::max<size_t>(length, CVideoRenderBuffer::kMinPacketCost);
}

}  // namespace

void CVideoRenderBuffer::SetExternalClock(IPlaySyncTime* clock) {
  YAutoLock guard(&lock_);
  externalClock_ = clock;
}

void CVideoRenderBuffer::PushPacket(const uint8_t* packet, uint32_t length) {
  YAutoLock guard(&lock_);
  if (!MakeRoom(VideoPacketHeader::Read(packet).keyFrame, length)) return;
  Packet copy = CopyPacket(packet, length);
  if (!copy) return;
  const uint32_t time = SenderTime(copy);
  try {
    queue_.push_back(std::move(copy));
    queuedBytes_ += CostOf(length);
    if (queue_.size() == 1 || Lead(time, latestTime_) > 0) latestTime_ = time;
  } catch (const std::bad_alloc&) {
    // Dropped, like a packet that finds no item.
  }
}

// False when the packet is not to be queued.
bool CVideoRenderBuffer::MakeRoom(bool keyFrame, uint32_t length) {
  if (awaitingKeyFrame_ && !keyFrame) return false;
  const bool tooLate = keyFrame && QueuedMs() >= kOverflowMs;
  const bool tooLarge = CostOf(length) > kMaxQueuedBytes - queuedBytes_;
  if (tooLate || tooLarge) {
    VideoLog(L"Render buffer overflow.\n");
    FlushAll();
  }
  awaitingKeyFrame_ = tooLarge && (!keyFrame || length > kMaxQueuedBytes);
  return !awaitingKeyFrame_;
}

CVideoRenderBuffer::Packet CVideoRenderBuffer::GetFrame(uint32_t* waitMs) {
  YAutoLock guard(&lock_);
  const auto poll = [waitMs] {
    *waitMs = kPollMs;
    return Packet();
  };
  if (NowMs() - lastSync_ > kSyncIntervalMs && !SyncClock()) return poll();

  if (queue_.empty()) {
    // A wait of 0 is left over from packets that have been flushed since; the caller would spin.
    if (*waitMs == 0) return poll();
    *waitMs = std::min(*waitMs, kMaxWaitMs);
    return nullptr;
  }
  if (std::abs(Lead(OldestTime(), clock_.GetPlayTime())) >= kClockJumpMs) {
    clock_.ResetClock();
    if (!SyncClock()) return poll();
  }

  const uint32_t playTime = clock_.GetPlayTime();
  Packet due = Lead(OldestTime(), playTime) <= 0 ? PopHead() : nullptr;
  *waitMs = queue_.empty() ? kPollMs : WaitForHead(playTime);
  return due;
}

void CVideoRenderBuffer::Flush(uint32_t keepMs) {
  YAutoLock guard(&lock_);
  while (!queue_.empty() && QueuedMs() >= keepMs) PopHead();
}

bool CVideoRenderBuffer::SyncClock() {
  YAutoLock guard(&lock_);
  // A thread held up between reading the position and setting it would leave the video behind by
  // that long until the next sync, so a reading that the local time moved across is taken again.
  uint32_t readAt = NowMs();
  uint32_t position = CurrentPosition();
  for (int read = 1; read < kPositionReads && NowMs() != readAt; ++read) {
    readAt = NowMs();
    position = CurrentPosition();
  }
  if (position == 0) return false;
  clock_.SetPlayTimeAt(position, readAt);
  clock_.SetRate(std::max(1.0, static_cast<double>(QueuedMs()) / kCatchUpMs));
  lastSync_ = readAt;
  return true;
}

CVideoRenderBuffer::Packet CVideoRenderBuffer::CopyPacket(const uint8_t* packet, uint32_t length) {
  Packet copy(pool_ ? pool_->Alloc() : nullptr, {this});
  if (copy && !copy->SetData(packet, length)) copy.reset();
  return copy;
}

void CVideoRenderBuffer::ReleaseFrame(YFlexBufferItem* item) {
  if (!pool_ || !item) return;
  // After a flood has made thousands of items, each would in time grow to the size of the largest
  // key frame.
  pool_->FreeWithinBudget(item, kPoolBudgetBytes);
}

CVideoRenderBuffer::Packet CVideoRenderBuffer::PopHead() {
  Packet head = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= CostOf(head->GetDataLen());
  // Only a head that no later packet passed takes the latest time with it.
  if (!queue_.empty() && SenderTime(head) == latestTime_) {
    latestTime_ = SenderTime(queue_.front());
    for (const Packet& packet : queue_) {
      if (Lead(SenderTime(packet), latestTime_) > 0) latestTime_ = SenderTime(packet);
    }
  }
  return head;
}

uint32_t CVideoRenderBuffer::OldestTime() const {
  return queue_.empty() ? 0 : SenderTime(queue_.front());
}

uint32_t CVideoRenderBuffer::LatestHeldTime() const { return queue_.empty() ? 0 : latestTime_; }

uint32_t CVideoRenderBuffer::QueuedMs() const {
  return static_cast<uint32_t>(std::max<int64_t>(0, Lead(LatestHeldTime(), OldestTime())));
}

// 0 when nothing tells.
uint32_t CVideoRenderBuffer::CurrentPosition() {
  if (externalClock_) {
    const uint32_t updateTime = externalClock_->GetUpdateTime();
    const bool fresh = updateTime != 0 && NowMs() - updateTime < kStaleClockMs;
    const uint32_t position = fresh ? externalClock_->GetPlayTime() : 0;
    if (position != 0) return position;
  }
  return clock_.GetUpdateTime() != 0 ? clock_.GetPlayTime() : OldestTime();
}

uint32_t CVideoRenderBuffer::WaitForHead(uint32_t playTime) {
  const double waitMs = static_cast<double>(Lead(OldestTime(), playTime)) / clock_.GetRate();
  return static_cast<uint32_t>(std::clamp<double>(waitMs, 0, kMaxWaitMs));
}

}  // namespace YVideo
