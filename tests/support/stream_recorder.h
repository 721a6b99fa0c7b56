#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/base/lock.h"
#include "kzmedia/audio_enc_source.h"
#include "kzmedia/video_enc_source.h"

// A sink of either kind, or the receiver of a raw-data callback. Thread-safe.
class StreamRecorder final : public IAudioEncSink, public IVideoEncSink {
 public:
  struct Item {
    std::vector<uint8_t> data;
    double seconds = 0;  // Of raw data.
    uint32_t sinkParam = 0;
    bool keyFrame = false;
  };

  enum class Keep { kEverything, kTimes, kTotals };

  explicit StreamRecorder(Keep keep = Keep::kEverything) : keep_(keep) {}

  HRESULT STDMETHODCALLTYPE OnEncodedAudio(const uint8_t* packet, uint32_t length,
                                           uint32_t sinkParam) override;
  HRESULT STDMETHODCALLTYPE OnEncodedVideo(uint32_t sinkParam, const uint8_t* packet,
                                           uint32_t length, uint8_t keyFrame) override;
  void OnRawData(double seconds, const uint8_t* data, uint32_t length);

  // All since the last Clear.
  std::vector<Item> Items();
  size_t Count() const { return count_; }
  uint64_t Bytes() const { return bytes_; }
  // The sum of the audio packets' durations.
  double AudioSeconds() const { return audioMs_ / 1000.0; }
  void Clear();

  // Called on the module's thread after each item. Set it while nothing flows.
  std::function<void()> afterItem;

 private:
  void Record(Item item, const uint8_t* data, uint32_t length);

  const Keep keep_;
  YBASELIB::YLock lock_;
  std::vector<Item> items_;
  std::atomic<size_t> count_ = 0;
  std::atomic<uint64_t> bytes_ = 0;
  std::atomic<uint64_t> audioMs_ = 0;
};
