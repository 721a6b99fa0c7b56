/*
 * Keeps encoding off the thread that pushes frames. PushFrame offers a frame to the pool, the
 * thread takes it out, Encode runs the encoder into one reused output buffer, and the packet goes
 * to the callback. Start creates the encode processor and Stop destroys it, so SetParam has to
 * follow each Start.
 */
#include "video/capture/video_encoder_thread.h"

#include "platform/com_apartment.h"

namespace YVideo {
namespace {

using YBASELIB::YAutoLock;
using YBASELIB::YFlexBuffer;

constexpr uint32_t kOutputBytes = 0x400000;

}  // namespace

CVideoEncoderThread::CVideoEncoderThread(void* user, VideoEncodedCallback callback)
    : frameRate_(FrameRateControl_Create()),
      pool_(kFramePoolBuffers, kFramePoolBufferBytes),
      user_(user),
      callback_(callback) {}

int CVideoEncoderThread::Start() {
  {
    YAutoLock guard(&lock_);
    if (!output_) output_ = YImageFilter::AllocateAligned(kOutputBytes);
    if (!output_) return 0;
    outputCapacity_ = kOutputBytes;
    if (!processor_) processor_.reset(VideoEncProcessor_Create());
    if (!processor_) return 0;
  }
  // Undoes an earlier Stop: a flag still set would end the new thread's loop at once.
  stop_ = false;
  pool_.ResetStop();
  return YThread::Start(TRUE) ? 1 : 0;
}

void CVideoEncoderThread::Stop() {
  // The flag alone cannot end a wait in GetBusy, so the pool is stopped as well. The lock is taken
  // only after the wait, since Encode needs it to finish.
  stop_ = true;
  pool_.SetStop();
  WaitForEnd();
  YAutoLock guard(&lock_);
  processor_.reset();
  output_.reset();
  outputCapacity_ = 0;
}

int CVideoEncoderThread::SetParam(const BITMAPINFOHEADER* format, const EncoderParams* settings) {
  int result = 0;
  {
    YAutoLock guard(&lock_);
    result = VideoEncProcessor_SetParam(processor_.get(), format, settings);
    frameLength_ = format ? format->biSizeImage : 0;
  }
  if (settings) FrameRateControl_SetFrameRate(frameRate_.get(), settings->FrameRate);
  return result;
}

void CVideoEncoderThread::PushFrame(const uint8_t* data, uint32_t length) {
  if (!encode_) return;
  {
    YAutoLock guard(&lock_);
    if (!processor_) return;
  }
  if (!FrameRateControl_Admit(frameRate_.get())) return;
  OfferFrame(pool_, data, length);
}

DWORD CVideoEncoderThread::ThreadProcEx() {
  const ComApartment apartment;
  while (!stop_) {
    YFlexBuffer* const frame = pool_.GetBusy(INFINITE);
    if (!frame) break;
    Encode(*frame);
    pool_.AddFree(frame);
  }
  return 0;
}

void CVideoEncoderThread::Encode(YFlexBuffer& frame) {
  if (!encode_ || !callback_) return;
  VideoCodecFrame call = {};
  {
    YAutoLock guard(&lock_);
    // A frame pushed under an earlier format may still be waiting when SetParam changes the
    // length; it is dropped here.
    if (!processor_ || frame.GetDataLen() != frameLength_) return;
    call = {.input = frame.GetPtr(),
            .inputLength = frame.GetDataLen(),
            .output = output_.get(),
            .outputLength = outputCapacity_,
            .keyFrame = 0};
    // outputLength goes in as the buffer's capacity and comes back as the packet's size.
    if (!VideoEncProcessor_Process(processor_.get(), &call) || call.outputLength == 0) return;
  }
  // The output stays valid: only Stop frees it, and Stop waits for this thread first.
  callback_(user_, call.output, call.outputLength, call.keyFrame);
}

}  // namespace YVideo
