#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "frame/base/lock.h"
#include "frame/base/thread.h"
#include "image/aligned_memory.h"
#include "image/image_library.h"
#include "platform/owned.h"
#include "video/capture/frame_slot.h"
#include "video/capture/sample_length.h"
#include "video/capture/video_encoder_thread.h"
#include "video/display/video_display.h"
#include "video/display/video_text_writer.h"

namespace YVideo {

// Prepares captured frames on a thread of its own: converts each to planar 4:2:0, deinterlaces it,
// draws the overlay texts, shows it in the local preview, denoises it or scales it to the encoding
// size, and hands it to the encoder thread. The encoding size follows the window in which the far
// end shows the video, and the bit rate follows the encoding size.
//
// Four threads meet here: the capture thread pushes frames, the processor and encoder threads work
// on them, and the owner's thread configures. Frames that arrive too early for the frame rate, or
// while the last one is still at work, are dropped.
class CVideoProcessor : public YBASELIB::YThread {
 public:
  CVideoProcessor(void* user, VideoEncodedCallback callback);
  ~CVideoProcessor() override { Stop(); }

  // Starts both threads. 0 when one cannot start.
  int Start();
  // Waits for both threads and forgets the configuration.
  void Stop();

  void EnableEncode(int flag) { encoder_.Enable(flag); }
  // Not owned; null for none. It gets the processing format.
  void SetLocalRenderManager(CLocalVideoRenderManager* manager);

  void SetText(const wchar_t* text) { texts_.SetText(text); }
  void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x, int y) {
    texts_.SetTextEx(text, colour, sizeNum, sizeDen, x, y);
  }
  void SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                   int y) {
    texts_.SetTextById(id, text, colour, sizeNum, sizeDen, x, y);
  }

  // From the capture thread. Never waits. `time` is not used.
  void PushFrame(double time, const uint8_t* data, uint32_t length);
  // Whether either thread holds a frame. Once neither does, every frame pushed before has been
  // encoded and its packet handed on, or it has been dropped.
  bool HoldsFrame();

  // `input` is the format of the frames to push; a negative height is a top-down frame. 1 when the
  // encoder could be opened. `frameRate` limits the frames taken in.
  int SetParam(const BITMAPINFOHEADER* input, int frameRate, int denoise, int deinterlace,
               int verticalFlip, const EncoderParams* settings);
  // The size of the far end's window; 0 for a side that is unknown. Always 1.
  int AdjustVideoParamByWndSize(int windowWidth, int windowHeight);

  // The processor thread's step, which hands the frame to the encoder thread. It may overwrite the
  // frame, and grow its buffer.
  void ProcessFrame(YBASELIB::YFlexBuffer& frame);

 private:
  DWORD ThreadProcEx() override;
  int SetEncoderParam(const BITMAPINFOHEADER& encoding, int denoise, int deinterlace,
                      const EncoderParams& settings);
  SIZE EncodingSize() const;
  bool ReserveScratch(uint64_t size);
  void ReleaseResources();

  YBASELIB::YLock lock_;  // Guards all below against reconfiguration.
  CVideoEncoderThread encoder_;
  FramePool pool_;
  std::atomic<bool> stop_ = false;

  bool deinterlace_ = false;
  bool denoise_ = false;
  bool convert_ = false;
  bool conversionRefused_ = false;  // Said once for the input format.
  CVideoTextWriter texts_;

  BITMAPINFOHEADER input_ = {};       // With positive sides.
  BITMAPINFOHEADER processing_ = {};  // Planar 4:2:0.
  BITMAPINFOHEADER encoding_ = {};
  std::atomic<SampleLengths> inputLengths_ = SampleLengths{};  // Of a frame as pushed.
  int inputStride_ = 0;

  YImageFilter::OwnedConverter converter_;
  YImageFilter::AlignedArray<uint8_t> scratch_;
  uint64_t scratchSize_ = 0;

  Owned<YImageFilter::CImgDenoiseFilter*, YImageFilter::ImgDenoise_Destroy> denoiser_;
  // Never made here, but run and destroyed with the denoiser.
  Owned<YImageFilter::CImgSharpenFilter*, YImageFilter::ImgSharpen_Destroy> sharpener_;
  Owned<YImageFilter::CColorEnhancement*, YImageFilter::ImgColorEnhance_Destroy> colorEnhancer_;

  uint16_t windowWidth_ = 0;
  uint16_t windowHeight_ = 0;
  EncoderParams settings_ = {};
  bool encoderOpen_ = false;  // With settings_ and encoding_.
  OwnedFrameRateControl frameRate_;
  CLocalVideoRenderManager* renderManager_ = nullptr;
};

}  // namespace YVideo
