/*
 * Takes encoded audio, encoded video and raw data, and passes all three to Record, which keeps as
 * much as keep_ allows. The items are guarded by the lock, while the totals are atomic and can be
 * read without it.
 */
#include "tests/support/stream_recorder.h"

#include <utility>

using YBASELIB::YAutoLock;

HRESULT StreamRecorder::OnEncodedAudio(const uint8_t* packet, uint32_t length, uint32_t sinkParam) {
  // The duration comes from the header that starts the packet, so it is summed even when no data
  // is kept.
  audioMs_ += AudioPacketHeader::Read(packet).durationMs;
  Record({.data = {}, .sinkParam = sinkParam}, packet, length);
  return S_OK;
}

HRESULT StreamRecorder::OnEncodedVideo(uint32_t sinkParam, const uint8_t* packet, uint32_t length,
                                       uint8_t keyFrame) {
  Record({.data = {}, .sinkParam = sinkParam, .keyFrame = keyFrame != 0}, packet, length);
  return S_OK;
}

void StreamRecorder::OnRawData(double seconds, const uint8_t* data, uint32_t length) {
  Record({.data = {}, .seconds = seconds}, data, length);
}

void StreamRecorder::Record(Item item, const uint8_t* data, uint32_t length) {
  // Copied before the lock is taken, so that a large picture holds up no reader.
  if (keep_ == Keep::kEverything) item.data.assign(data, data + length);
  {
    YAutoLock guard(&lock_);
    if (keep_ != Keep::kTotals) items_.push_back(std::move(item));
    bytes_ += length;
    ++count_;
  }
  // Called outside the lock, so the hook may itself call Items or Clear.
  if (afterItem) afterItem();
}

std::vector<StreamRecorder::Item> StreamRecorder::Items() {
  YAutoLock guard(&lock_);
  return items_;
}

void StreamRecorder::Clear() {
  YAutoLock guard(&lock_);
  items_.clear();
  count_ = 0;
  bytes_ = 0;
  audioMs_ = 0;
}
