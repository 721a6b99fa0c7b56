#include "video/capture/video_cap_enc.h"

#include <new>

#include "video/capture/capture_rate_meter.h"
#include "video/capture/ds_capture.h"
#include "video/capture/sample_length.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using YBASELIB::YAutoLock;

// Capture cards deliver interlaced frames of 640 to 799 pixels.
constexpr int kNarrowestInterlaced = 640;
constexpr int kWidestInterlaced = 800;

CaptureRateMeter& ProcessCaptureRate() {
  static CaptureRateMeter meter;
  return meter;
}

}  // namespace

int DriverFrameRate(int width, int frameRate) {
  const bool fast = frameRate >= 30;
  if (width == 1280) return fast ? 60 : 50;
  if (width == 1920) return fast ? 30 : 25;
  return 30;
}

CVideoCapEncDS::CVideoCapEncDS(void* user, VideoEncodedCallback callback)
    : processor_(VideoProcessor_Create(user, callback)) {}

// The processor goes only after the driver, whose frames it takes.
CVideoCapEncDS::~CVideoCapEncDS() { StopCapture(); }

void CVideoCapEncDS::AdjustCaptureParam(CapEncParams* settings) {
  settings->capture.FrameRate =
      DriverFrameRate(settings->capture.Width, settings->capture.FrameRate);
}

int CVideoCapEncDS::StartCapture(const CapEncParams* settings) {
  if (!settings) return 0;
  settings_ = *settings;
  CapEncParams driverSettings = *settings;
  AdjustCaptureParam(&driverSettings);
  if (!OpenDriver(&driverSettings)) return 0;
  driver_->GetFormat(&captured_);
  capturedLengths_ = CapturedSampleLengths(captured_);
  if (!ConfigProcessor()) return 0;
  VideoLog(
      L"<CVideoCapEncDS::StartCapture> success,width = %d,height = %d,framerate = %d,"
      L"codec = %d.\n",
      settings->capture.Width, settings->capture.Height, settings->capture.FrameRate,
      settings->encoder.CodecID);
  return 1;
}

int CVideoCapEncDS::OpenDriver(const CapEncParams* settings) {
  driver_.reset(new (std::nothrow) CDSCapture());
  if (!driver_) return 0;
  if (driver_->StartCapture(&settings->capture, this)) return 1;
  driver_->StopCapture();
  driver_.reset();
  return 0;
}

int CVideoCapEncDS::ConfigProcessor() {
  YAutoLock guard(&lock_);
  if (!driver_) return 0;
  bool processorDeinterlaces = false;
  if (captured_.biWidth >= kNarrowestInterlaced && captured_.biWidth < kWidestInterlaced &&
      driver_->GetInputCount() > 0) {
    if (driver_->CanDeinterlace()) {
      driver_->EnableDeinterlace(1);
    } else {
      processorDeinterlaces = true;
    }
  }
  bool processorDenoises = settings_.capture.Denoise != 0;
  if (processorDenoises && driver_->CanDenoise()) {
    driver_->EnableDenoise(1);
    processorDenoises = false;
  }
  return VideoProcessor_SetParam(processor_.get(), &captured_, settings_.capture.FrameRate,
                                 processorDenoises, processorDeinterlaces,
                                 settings_.capture.VerticalFlip, &settings_.encoder);
}

int CVideoCapEncDS::SetParam(const CapEncParams* settings) {
  if (!settings) return 0;
  const CaptureParams& now = settings_.capture;
  const CaptureParams& wanted = settings->capture;
  if (wanted.DeviceIndex != now.DeviceIndex || wanted.Width != now.Width ||
      wanted.Height != now.Height) {
    StopCapture();
    return StartCapture(settings);
  }
  settings_ = *settings;
  CapEncParams driverSettings = *settings;
  AdjustCaptureParam(&driverSettings);
  int result = 1;
  if (driver_) result = driver_->SetParam(&driverSettings.capture) & 1;
  return result & ConfigProcessor();
}

int CVideoCapEncDS::GetParam(CapEncParams* out) {
  if (!out) return 0;
  *out = settings_;
  return 1;
}

void CVideoCapEncDS::StopCapture() {
  if (!driver_) return;
  driver_->StopCapture();
  driver_.reset();
}

void CVideoCapEncDS::EnableEncode(int flag) { VideoProcessor_EnableEncode(processor_.get(), flag); }

int CVideoCapEncDS::SetLocalRenderManager(CLocalVideoRenderManager* manager) {
  return VideoProcessor_SetLocalRenderManager(processor_.get(), manager);
}

void CVideoCapEncDS::SetText(const wchar_t* text) {
  VideoProcessor_SetText(processor_.get(), text);
}

void CVideoCapEncDS::SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen,
                               int x, int y) {
  VideoProcessor_SetTextEx(processor_.get(), text, colour, sizeNum, sizeDen, x, y);
}

void CVideoCapEncDS::SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum,
                                 int sizeDen, int x, int y) {
  VideoProcessor_SetTextById(processor_.get(), id, text, colour, sizeNum, sizeDen, x, y);
}

int CVideoCapEncDS::AdjustVideoParamByWndSize(int width, int height) {
  return VideoProcessor_AdjustVideoParamByWndSize(processor_.get(), width, height);
}

void CVideoCapEncDS::OnVideoDataCallback(double time, BYTE* data, long length) {
  const SampleLengths taken = capturedLengths_;
  if (length < 0 || !taken.Takes(static_cast<uint32_t>(length))) {
    VideoLog(L"Invalid video sample size %d,correct size = %d.\n", length,
             taken.Nearest(static_cast<uint32_t>(length)));
    return;
  }
  if (const std::optional<int> rate = ProcessCaptureRate().Count()) {
    VideoLog(L"OnVideoDataCallback,FrameRate: %d FPS.\n", *rate);
  }
  VideoProcessor_PushFrame(processor_.get(), time, data, static_cast<uint32_t>(length));
}

int CVideoCapEncDS::ShowCrossBar(HWND owner) {
  if (!driver_) return 0;
  driver_->ShowCrossBar(owner);
  return 1;
}

int CVideoCapEncDS::ShowDriverDialog(HWND owner) {
  return driver_ ? driver_->ShowDriverDialog(owner) : 0;
}

int CVideoCapEncDS::ShowPropertyPage(HWND owner) {
  return driver_ ? driver_->ShowPropertyPage(owner) : 0;
}

int CVideoCapEncDS::GetInputName(int index, wchar_t* name, int capacity, int* type) {
  return driver_ ? driver_->GetInputName(index, name, capacity, type) : 0;
}

int CVideoCapEncDS::SetInputType(int type) { return driver_ ? driver_->SetInputType(type) : 0; }

int CVideoCapEncDS::SetInputIndex(int index) { return driver_ ? driver_->SetInputIndex(index) : 0; }

int CVideoCapEncDS::GetInputCount() { return driver_ ? driver_->GetInputCount() : 0; }

int CVideoCapEncDS::SetVideoColor(int kind, int percent) {
  return driver_ ? driver_->SetVideoColor(kind, percent) : 0;
}

int CVideoCapEncDS::GetVideoColor(int kind, int* percent) {
  return driver_ ? driver_->GetVideoColor(kind, percent) : 0;
}

int CVideoCapEncDS::PushVideoData(double time, BYTE* data, long length) {
  if (!driver_) return 0;
  driver_->PushVideoData(time, data, length);
  return 1;
}

CVideoCapEncDS* VideoCapEncDS_Create(CapEncParams* settings, void* user,
                                     VideoEncodedCallback callback) {
  auto* capture = new (std::nothrow) CVideoCapEncDS(user, callback);
  if (capture && !capture->StartCapture(settings)) VideoCapEncDS_Destroy(&capture);
  return capture;
}

void VideoCapEncDS_EnableEncode(CVideoCapEncDS* capture, int flag) {
  if (capture) capture->EnableEncode(flag);
}

int VideoCapEncDS_SetParam(CVideoCapEncDS* capture, CapEncParams* settings) {
  return capture ? capture->SetParam(settings) : 0;
}

int VideoCapEncDS_GetParam(CVideoCapEncDS* capture, CapEncParams* out) {
  return capture ? capture->GetParam(out) : 0;
}

void VideoCapEncDS_ShowPropertyPage(CVideoCapEncDS* capture, HWND parent) {
  if (capture) capture->ShowPropertyPage(parent);
}

void VideoCapEncDS_ShowDriverDialog(CVideoCapEncDS* capture, HWND parent) {
  if (capture) capture->ShowDriverDialog(parent);
}

void VideoCapEncDS_ShowCrossBar(CVideoCapEncDS* capture, HWND parent) {
  if (capture) capture->ShowCrossBar(parent);
}

int VideoCapEncDS_GetInputCount(CVideoCapEncDS* capture) {
  return capture ? capture->GetInputCount() : 0;
}

int VideoCapEncDS_GetInputName(CVideoCapEncDS* capture, int index, wchar_t* name, int capacity,
                               int* type) {
  return capture ? capture->GetInputName(index, name, capacity, type) : 0;
}

int VideoCapEncDS_SetInput(CVideoCapEncDS* capture, int index, int type, int byIndex) {
  if (!capture) return 0;
  return byIndex ? capture->SetInputIndex(index) : capture->SetInputType(type);
}

int VideoCapEncDS_GetVideoColor(CVideoCapEncDS* capture, int kind, int* value) {
  return capture ? capture->GetVideoColor(kind, value) : 0;
}

int VideoCapEncDS_SetVideoColor(CVideoCapEncDS* capture, int kind, int percent) {
  return capture ? capture->SetVideoColor(kind, percent) : 0;
}

int VideoCapEncDS_SetLocalRenderManager(CVideoCapEncDS* capture,
                                        CLocalVideoRenderManager* manager) {
  if (!capture) return 0;
  capture->SetLocalRenderManager(manager);
  return 1;
}

void VideoCapEncDS_SetText(CVideoCapEncDS* capture, const wchar_t* text) {
  if (capture) capture->SetText(text);
}

void VideoCapEncDS_SetTextEx(CVideoCapEncDS* capture, const wchar_t* text, COLORREF colour,
                             int sizeNum, int sizeDen, int x, int y) {
  if (capture) capture->SetTextEx(text, colour, sizeNum, sizeDen, x, y);
}

void VideoCapEncDS_SetTextById(CVideoCapEncDS* capture, int id, const wchar_t* text,
                               COLORREF colour, int sizeNum, int sizeDen, int x, int y) {
  if (capture) capture->SetTextById(id, text, colour, sizeNum, sizeDen, x, y);
}

void VideoCapEncDS_PushVideoData(CVideoCapEncDS* capture, double time, const uint8_t* data,
                                 uint32_t length) {
  if (capture) {
    capture->PushVideoData(time, const_cast<BYTE*>(data), static_cast<long>(length));
  }
}

int VideoCapEncDS_AdjustVideoParamByWndSize(CVideoCapEncDS* capture, int windowWidth,
                                            int windowHeight) {
  return capture ? capture->AdjustVideoParamByWndSize(windowWidth, windowHeight) : 0;
}

void VideoCapEncDS_Destroy(CVideoCapEncDS** capture) {
  if (!capture || !*capture) return;
  (*capture)->StopCapture();
  delete *capture;
  *capture = nullptr;
}

}  // namespace YVideo
