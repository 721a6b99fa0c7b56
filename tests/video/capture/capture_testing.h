// What the driver's tests share: a sink that keeps frames, and a look at the pictures they carry.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "frame/base/lock.h"
#include "kzmedia/video_params.h"
#include "platform/com_ptr.h"
#include "video/capture/video_driver.h"

class FrameSink : public YVideo::CVideoDataCallback {
 public:
  void OnVideoDataCallback(double time, BYTE* data, long length) override;

  int Count() const { return count_; }
  // Waits for `more` frames after those that arrived so far.
  bool WaitForMore(int more = 3);
  std::vector<uint8_t> Last();
  double LastTime();
  DWORD LastThread();

 private:
  std::atomic<int> count_ = 0;
  YBASELIB::YLock lock_;
  std::vector<uint8_t> last_;
  double lastTime_ = 0;
  DWORD lastThread_ = 0;
};

constexpr CaptureParams Request(int width, int height, int device = 0, int input = 0,
                                int standard = 0, int frameRate = 15) {
  return {device, width, height, frameRate, input, standard, 0, 0};
}

// As WrongCorners of the test picture, for a frame in any format that the tests meet: "I420",
// "YV12", "YUY2", "UYVY", "RGB5" and RGB of 24 or 32 bits.
std::string WrongCornersOf(const BITMAPINFOHEADER& format, std::span<const uint8_t> frame);

// The FourCC as text, or "RGB" and the bit count.
std::string CompressionName(const BITMAPINFOHEADER& format);

struct ExpectedFormat {
  int width;
  int height;               // Of either sign.
  std::string compression;  // As CompressionName gives it.
};

// Starts `driver` with `request`, checks the format that it reports and that the frames which reach
// the sink, on a thread of their own, carry the camera's picture in that format; then stops the
// driver and checks that no frame follows.
void ExpectCapturedPicture(YVideo::CVideoDriver& driver, const CaptureParams& request,
                           const ExpectedFormat& expected);

// The filter of the first video input device that the system lists; null when there is none.
ComPtr<IBaseFilter> BindFirstCamera();
