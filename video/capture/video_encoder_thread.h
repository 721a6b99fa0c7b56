#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "frame/base/lock.h"
#include "frame/base/thread.h"
#include "image/aligned_memory.h"
#include "video/capture/frame_slot.h"
#include "video/coding/video_coding.h"

namespace YVideo {

// Encodes the processor's frames on a thread of its own and hands each packet to the callback,
// on that thread. Nothing is encoded until Enable(1).
class CVideoEncoderThread : public YBASELIB::YThread {
 public:
  CVideoEncoderThread(void* user, VideoEncodedCallback callback);
  ~CVideoEncoderThread() override { Stop(); }

  // 0 without memory for the output or the encode processor.
  int Start();
  // Waits for the thread. The encoder goes with it; Start makes a new one.
  void Stop();

  // The format's biSizeImage is the length of every frame to encode. 1 when an encoder was opened.
  int SetParam(const BITMAPINFOHEADER* format, const EncoderParams* settings);
  void Enable(int flag) { encode_ = flag != 0; }

  // From the processor's thread. Never waits: a frame that comes too early for the frame rate, or
  // while the last one is still being encoded, is dropped.
  void PushFrame(const uint8_t* data, uint32_t length);
  // Whether a frame waits or is being encoded; its packet has been handed on once it is not.
  bool HoldsFrame() { return pool_.GetFreeCount() < kFramePoolBuffers; }

 private:
  DWORD ThreadProcEx() override;
  void Encode(YBASELIB::YFlexBuffer& frame);

  YBASELIB::YLock lock_;  // Guards the encode processor, the output and the frame length.
  std::atomic<bool> stop_ = false;
  OwnedEncProcessor processor_;
  OwnedFrameRateControl frameRate_;
  FramePool pool_;
  YImageFilter::AlignedArray<uint8_t> output_;
  uint32_t outputCapacity_ = 0;
  uint32_t frameLength_ = 0;
  void* const user_;
  const VideoEncodedCallback callback_;
  std::atomic<bool> encode_ = false;
};

}  // namespace YVideo
