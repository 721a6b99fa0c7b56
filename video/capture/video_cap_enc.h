#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "frame/base/lock.h"
#include "frame/base/thread.h"
#include "kzmedia/video_params.h"
#include "platform/owned.h"
#include "video/capture/sample_length.h"
#include "video/capture/video_capture.h"
#include "video/capture/video_driver.h"

namespace YVideo {

// The frame rate to ask of the driver: high-definition cameras deliver their best picture at the
// rates that they were made for. The processor keeps the requested one.
int DriverFrameRate(int width, int frameRate);

// Joins a camera driver to a video processor: the driver captures, this object checks each frame
// and pushes it into the processor, which converts, filters, previews and encodes it for the
// callback. The owner's thread drives it; frames arrive on the driver's streaming thread.
class CVideoCapEncDS : public YBASELIB::YThread, public CVideoDataCallback {
 public:
  // The processor starts at once; without it every call is a no-op.
  CVideoCapEncDS(void* user, VideoEncodedCallback callback);
  ~CVideoCapEncDS() override;

  // Opens the camera of `settings` and configures the processor. A failure leaves a driver only
  // when the camera runs and the processor refused its format.
  int StartCapture(const CapEncParams* settings);
  // Another device or size restarts the capture; anything else changes it as it runs.
  int SetParam(const CapEncParams* settings);
  int GetParam(CapEncParams* out);
  void StopCapture();

  void EnableEncode(int flag);
  int SetLocalRenderManager(CLocalVideoRenderManager* manager);
  void SetText(const wchar_t* text);
  void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x, int y);
  void SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                   int y);
  int AdjustVideoParamByWndSize(int width, int height);

  void OnVideoDataCallback(double time, BYTE* data, long length) override;

  // The driver's own operations; 0 without a driver.
  int ShowCrossBar(HWND owner);
  int ShowDriverDialog(HWND owner);
  int ShowPropertyPage(HWND owner);
  int GetInputName(int index, wchar_t* name, int capacity, int* type);
  int SetInputType(int type);
  int SetInputIndex(int index);
  int GetInputCount();
  int SetVideoColor(int kind, int percent);
  int GetVideoColor(int kind, int* percent);
  int PushVideoData(double time, BYTE* data, long length);

 private:
  static void AdjustCaptureParam(CapEncParams* settings);
  int OpenDriver(const CapEncParams* settings);
  int ConfigProcessor();

  static void DestroyProcessor(CVideoProcessor* processor) { VideoProcessor_Destroy(&processor); }

  YBASELIB::YLock lock_;  // Held while the processor is configured.
  std::unique_ptr<CVideoDriver> driver_;
  Owned<CVideoProcessor*, DestroyProcessor> processor_;  // Null when it could not start.
  BITMAPINFOHEADER captured_ = {};
  std::atomic<SampleLengths> capturedLengths_ = SampleLengths{};  // Read on the streaming thread.
  CapEncParams settings_ = {};
};

}  // namespace YVideo
