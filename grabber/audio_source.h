#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/audio_library.h"
#include "frame/base/flex_buffer.h"
#include "frame/base/pool.h"
#include "frame/base/thread.h"
#include "frame/frame_unknown.h"
#include "grabber/audio_converter.h"
#include "grabber/bitrate_calculator.h"
#include "grabber/byte_queue.h"
#include "grabber/sink_list.h"
#include "kzmedia/audio_enc_source.h"

namespace ZaMedia {

// Turns grabbed PCM into audio packets of 40 ms, on a worker thread that runs from Open to Close.
class CAudioSource final : public FRAMEWORKSDK::FrameComponent<IAudioEncSource>,
                           public YBASELIB::YThread {
 public:
  // `*result` is E_FAIL without a host object.
  CAudioSource(IUnknown* outer, IUnknown* host, HRESULT* result);
  ~CAudioSource() override { Close(); }

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE AddSink(IAudioEncSink* sink, uint32_t sinkParam) override;
  HRESULT STDMETHODCALLTYPE RemoveSink(IAudioEncSink* sink) override;
  HRESULT STDMETHODCALLTYPE SetParam(uint32_t id, void* value, uint32_t size) override;
  HRESULT STDMETHODCALLTYPE GetParam(uint32_t id, void* value, uint32_t size) override;
  HRESULT STDMETHODCALLTYPE Enable(uint32_t enable) override;

  // For a closed source. Close frees what a failure leaves behind.
  bool Open(const WAVEFORMATEX* format);
  // Keeps the sinks and the codec.
  void Close();

  // Hands PCM to the worker. It never waits: when the worker is behind, the data are dropped.
  void AudioCallback(void* owner, double seconds, const uint8_t* data, uint32_t length);

  // The worker's step. False when the stream is stuck for good, which ends the worker.
  bool ProcessData(const uint8_t* data, uint32_t length);

 private:
  DWORD ThreadProcEx() override;

  bool OpenConverter(const WAVEFORMATEX& working);
  bool OpenChain(const WAVEFORMATEX& working);
  bool ConvertRemainder(uint32_t* produced);
  uint32_t EncodeBlocks();
  uint32_t EncodeBlock(const uint8_t* block);

  SinkList<IAudioEncSink> sinks_;
  std::atomic<bool> enabled_ = true;
  std::atomic<bool> saidFull_ = false;                   // Until the callback takes a buffer again.
  YBASELIB::YPoolTemplate<YBASELIB::YFlexBuffer> pool_;  // Its stop signal is the worker's too.

  YBASELIB::YLock paramLock_;
  YAUDIOFILTER::CAudioProcesser* chain_ = nullptr;
  uint32_t codecId_ = kAudioCodecG7221_32000;

  // Input -> remain_ -> converter_ -> encoding_ -> chain_ -> output_. Mono 16-bit input has no
  // converter and goes straight into encoding_.
  WAVEFORMATEX inputFormat_ = {};
  ByteQueue remain_;
  std::unique_ptr<CAudioConverter> converter_;
  ByteQueue encoding_;
  uint32_t blockBytes_ = 0;
  std::unique_ptr<uint8_t[]> output_;

  CBitrateCalculator inputRate_;
  CBitrateCalculator outputRate_;
};

}  // namespace ZaMedia
