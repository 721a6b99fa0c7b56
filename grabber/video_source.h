#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "frame/base/flex_buffer.h"
#include "frame/base/pool.h"
#include "frame/base/thread.h"
#include "frame/frame_unknown.h"
#include "grabber/bitrate_calculator.h"
#include "grabber/frame_layout.h"
#include "grabber/image_resize.h"
#include "grabber/sink_list.h"
#include "image/aligned_memory.h"
#include "image/image_library.h"
#include "kzmedia/video_enc_source.h"
#include "video/coding/video_coding.h"

namespace ZaMedia {

// Turns grabbed frames into video packets, on a worker thread that runs from Open to Close.
class CVideoSource final : public FRAMEWORKSDK::FrameComponent<IVideoEncSource>,
                           public YBASELIB::YThread {
 public:
  // `*result` is E_FAIL without a host object.
  CVideoSource(IUnknown* outer, IUnknown* host, HRESULT* result);
  ~CVideoSource() override { Close(); }

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE AddSink(IVideoEncSink* sink, uint32_t sinkParam) override;
  HRESULT STDMETHODCALLTYPE RemoveSink(IVideoEncSink* sink) override;
  HRESULT STDMETHODCALLTYPE SetEncParams(const CapEncParams* params) override;
  HRESULT STDMETHODCALLTYPE GetEncParams(CapEncParams* params) override;
  HRESULT STDMETHODCALLTYPE Enable(uint32_t enable) override;
  HRESULT STDMETHODCALLTYPE GetReserved(uint32_t* value) override;
  HRESULT STDMETHODCALLTYPE SetReserved(uint32_t first, uint32_t second) override;

  // For a closed source. Close frees what a failure leaves behind. When only the encoder refuses
  // its settings, a later SetEncParams can still start the stream.
  bool Open(const BITMAPINFOHEADER* grabbed, uint32_t fileFrameRate, uint32_t resize);
  // Keeps the sinks and the settings.
  void Close();

  // Hands a frame to the worker. It never waits: a frame is dropped when it exceeds the frame rate
  // or the worker still has the last one.
  void VideoCallback(void* owner, double seconds, const uint8_t* data, uint32_t length);

  // The worker's step. It may overwrite the frame.
  void ProcessData(uint8_t* data, uint32_t length);

 private:
  DWORD ThreadProcEx() override;

  bool OpenConversion();
  bool OpenEncoder(uint32_t fileFrameRate);
  std::span<uint8_t> Prepare(std::span<uint8_t> grabbed);

  SinkList<IVideoEncSink> sinks_;
  std::atomic<bool> enabled_ = true;
  YVideo::OwnedFrameRateControl frameRate_;
  YBASELIB::YPoolTemplate<YBASELIB::YFlexBuffer> pool_;  // Its stop signal is the worker's too.

  FrameLayout layout_;
  YImageFilter::OwnedConverter converter_;
  YImageFilter::AlignedArray<uint8_t> conversion_;
  CImageResize resizer_;
  YImageFilter::AlignedArray<uint8_t> output_;

  YBASELIB::YLock encoderLock_;  // Guards the settings too.
  YVideo::OwnedEncProcessor encoder_;
  CapEncParams settings_;

  CBitrateCalculator inputRate_;
  CBitrateCalculator outputRate_;
};

}  // namespace ZaMedia
