#include "video/display/video_render.h"

#include <new>

#include "frame/base/clock.h"
#include "platform/bitmap_format.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using namespace YImageFilter;
using YBASELIB::NowMs;

constexpr bool preferDirect3D = true;
// An overlay needs a window that is painted black, and switches desktop composition off.
constexpr bool allowOverlay = false;

constexpr uint32_t kMonitorCheckIntervalMs = 2000;

}  // namespace

std::span<const CreateBackendFunction> DefaultBackends() {
  static constexpr CreateBackendFunction kOrder[] = {preferDirect3D ? CreateD3D9Render : nullptr,
                                                     allowOverlay ? CreateOverlay : nullptr,
                                                     CreateRGBSurface, CreateDibRender};
  return kOrder;
}

CVideoRender::CVideoRender(std::span<const CreateBackendFunction> backends)
    : backends_(backends), lastMonitorCheck_(NowMs()) {}

bool CVideoRender::SetWindow(HWND window) {
  Reset();
  ChangeWindow(window);
  return true;
}

void CVideoRender::ChangeWindow(HWND window) {
  Close();
  window_ = window;
  GetClientRect(window_, &displayRect_);
  UpdateMargins();
}

void CVideoRender::Reset() {
  Close();
  window_ = nullptr;
  inputFormat_ = {};
}

bool CVideoRender::SetInputFormat(const BITMAPINFOHEADER* format) {
  if (format->biWidth == 0 || format->biHeight == 0) return false;
  if (!SameHeader(*format, inputFormat_)) Close();
  inputFormat_ = *format;

  BITMAPINFOHEADER& targetFormat = targetInfo_.bmiHeader;
  targetFormat.biWidth = format->biWidth;
  targetFormat.biHeight = format->biHeight;
  targetFormat.biSizeImage = static_cast<DWORD>(FrameBytes(targetFormat));
  // The owner places its texts by the margins before it draws the first frame.
  UpdateMargins();
  VideoLog(
      L"Set render video input format,width = %d,height = %d,bitcount = %d,compression = %u.\n",
      format->biWidth, format->biHeight, format->biBitCount, format->biCompression);
  return true;
}

void CVideoRender::SetDisplayRect(const RECT* rect) {
  if (!rect) return;
  displayRect_ = *rect;
  UpdateMargins();
}

void CVideoRender::GetDestRect(RECT* out) const {
  if (out) *out = displayRect_;
}

void CVideoRender::SetAspectMode(int mode) {
  aspectMode_ = mode;
  UpdateMargins();
}

void CVideoRender::Draw(const uint8_t* frame) {
  if (!HasFormat() || !IsWindowShown()) return;
  CheckMonitor();
  if (!backend_) return;

  // Given nothing to draw, a back-end would fail and be opened anew for every frame.
  const Placement placement = CurrentPlacement();
  if (IsRectEmpty(&placement.source) || IsRectEmpty(&placement.destination)) return;

  const uint8_t* const picture = InTargetFormat(frame);
  const int sourceStride = RowBytes(backend_->targetFormat);
  if (picture && !backend_->drawFn(picture, sourceStride, placement)) Open();
}

bool CVideoRender::GetDisplayVideoInfo(VIDEOINFO* out) const {
  if (out) *out = targetInfo_;
  return true;
}

HRESULT CVideoRender::CheckVideoType(const VIDEOINFO* input) const {
  return input ? YVideo::CheckVideoType(*input, targetInfo_) : E_POINTER;
}

bool CVideoRender::Open() try {
  if (!HasFormat()) return false;
  Close();
  GetDisplayFormat(device_.Name(), PictureSize(), &targetInfo_);
  deviceGuidInUse_ = device_.Guid();

  const RenderSite site = {window_, device_.Monitor(), device_.Guid(), targetInfo_.bmiHeader};
  for (const CreateBackendFunction create : backends_) {
    if (create && !backend_) backend_ = create(site);
  }
  if (!backend_) return false;
  targetInfo_.bmiHeader = backend_->targetFormat;
  return !NeedsConversion() || CreateConverter();
} catch (const std::bad_alloc&) {
  return false;
}

void CVideoRender::Close() {
  backend_.reset();
  convertBuffer_.reset();
  converter_.reset();
}

bool CVideoRender::CreateConverter() {
  // The back-end's header leaves out the masks of a display's bit fields.
  const BITMAPINFOHEADER targetFormat = ConverterFormat(targetInfo_);
  converter_.reset(ImgConverter_Create());
  if (!ImgConverter_Init(converter_.get(), &inputFormat_, &targetFormat, FALSE)) return false;
  convertBuffer_ = AllocateAligned(FrameBytes(targetFormat));
  return convertBuffer_ != nullptr;
}

void CVideoRender::CheckMonitor() {
  const uint32_t now = NowMs();
  if (now - lastMonitorCheck_ >= kMonitorCheckIntervalMs) {
    lastMonitorCheck_ = now;
    const RECT screenRect = ToScreen(window_, displayRect_);
    const bool hasLeft = backend_ && !device_.Holds(screenRect);
    if (hasLeft) {
      VideoLog(
          L"Render rect out of display rect,so enum display device,dest left = %d,dest right = %d,"
          L"display left = %d,display right = %d.\n",
          screenRect.left, screenRect.right, device_.MonitorRect().left,
          device_.MonitorRect().right);
    }
    if ((hasLeft || !backend_) && !device_.Locate(screenRect)) return;
  }
  if (!backend_ || device_.Guid() != deviceGuidInUse_) Open();
}

void CVideoRender::UpdateMargins() {
  margins_ = CalcCropRect(aspectMode_, PictureSize(), displayRect_);
}

bool CVideoRender::NeedsConversion() const {
  return inputFormat_.biCompression != backend_->targetFormat.biCompression ||
         inputFormat_.biBitCount != backend_->targetFormat.biBitCount;
}

bool CVideoRender::IsWindowShown() const {
  RECT bounds = {};
  return !IsIconic(window_) && IsWindowVisible(window_) && GetWindowRect(window_, &bounds) &&
         !IsRectEmpty(&bounds);
}

Placement CVideoRender::CurrentPlacement() const {
  Placement placement = {.source = {0, 0, inputFormat_.biWidth, inputFormat_.biHeight},
                         .displayRect = displayRect_,
                         .destination = displayRect_,
                         .monitorRect = device_.MonitorRect()};
  InflateRect(&placement.source, -margins_.cropX, -margins_.cropY);
  InflateRect(&placement.destination, -margins_.letterboxX, -margins_.letterboxY);
  return placement;
}

const uint8_t* CVideoRender::InTargetFormat(const uint8_t* frame) {
  if (!NeedsConversion()) return frame;
  if (!convertBuffer_) return nullptr;
  const int rows = ImgConverter_Convert(
      converter_.get(), frame, static_cast<int>(inputFormat_.biSizeImage), RowBytes(inputFormat_),
      convertBuffer_.get(), RowBytes(backend_->targetFormat));
  return rows > 0 ? convertBuffer_.get() : nullptr;
}

}  // namespace YVideo
