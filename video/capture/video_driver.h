// The capture driver interface: a source of camera frames behind which any kind of device may sit.
// Results of type int are 1 for success and 0 for failure unless an operation says otherwise. A
// driver has no lock: one thread at a time drives it, while frames arrive on another.
#pragma once

#include <windows.h>

#include "kzmedia/video_params.h"

namespace YVideo {

// Receives the frames of a driver.
class CVideoDataCallback {
 public:
  virtual ~CVideoDataCallback() = default;

  // Called on the driver's streaming thread, which may be any thread. `time` is the sample's time
  // in seconds as the device reports it; `data` holds one whole frame in the format of
  // CVideoDriver::GetFormat and is valid only during the call.
  virtual void OnVideoDataCallback(double time, BYTE* data, long length) = 0;
};

// Picture controls of SetVideoColor and GetVideoColor; another kind resets them for SetVideoColor.
enum VideoColorKind : int {
  kVideoColorBrightness = 1,
  kVideoColorHue = 2,
  kVideoColorContrast = 3,
  kVideoColorSaturation = 4,
  kVideoColorGamma = 5,
};

// The order of the operations is that of the table of virtual operations.
class CVideoDriver {
 public:
  // Stops a capture that is still open.
  virtual ~CVideoDriver() = default;

  // Changes the settings of a running capture: the device, the size and frame rate, the input and
  // the video standard. 0 when the capture no longer runs; the next call then starts it again.
  virtual int SetParam(const CaptureParams* params) = 0;
  // Opens the device and starts delivering frames to `sink`, which is not owned and must outlive
  // the capture. A failed start may leave things built: call StopCapture.
  virtual int StartCapture(const CaptureParams* params, CVideoDataCallback* sink) = 0;
  // Returns once no more frames will arrive. The settings and the format stay.
  virtual void StopCapture() = 0;
  // The format of the frames that reach the sink; settled by a successful start.
  virtual void GetFormat(BITMAPINFOHEADER* format) = 0;

  // Whether the driver itself deinterlaces or denoises, so that the caller need not.
  virtual int CanDeinterlace() = 0;
  virtual void EnableDeinterlace(int flag) = 0;
  virtual int CanDenoise() = 0;
  virtual void EnableDenoise(int flag) = 0;

  // The device's own dialogs, owned by `owner`; they run modally on the calling thread.
  virtual void ShowCrossBar(HWND owner) = 0;
  virtual int ShowDriverDialog(HWND owner) = 0;
  virtual int ShowPropertyPage(HWND owner) = 0;

  // Analog inputs of a capture card. GetInputName writes the name of input `index` and its
  // physical connector type, and returns the name's length in characters; `length` is the
  // buffer's capacity in characters.
  virtual int GetInputName(int index, wchar_t* buffer, int length, int* type) = 0;
  // Chooses the first input with that physical connector type.
  virtual int SetInputType(int type) = 0;
  virtual int SetInputIndex(int index) = 0;
  virtual int GetInputCount() = 0;
  virtual int GetInputIndex() = 0;
  virtual int GetInputType() = 0;

  // `kind` is a VideoColorKind; a percentage is 0 to 100 of the device's range.
  virtual int SetVideoColor(int kind, int percent) = 0;
  virtual int GetVideoColor(int kind, int* percent) = 0;
  // A CaptureStandard.
  virtual int SetVideoStandard(int standard) = 0;
  virtual int GetVideoStandard(int* standard) = 0;

  // Hands the driver a frame from outside, for a driver that has no device of its own.
  virtual void PushVideoData(double time, BYTE* data, long length) = 0;
};

}  // namespace YVideo
