// DrawDib, which works on any display.

#include <windows.h>

#include <vfw.h>

#include <memory>

#include "platform/bitmap_format.h"
#include "video/coding/video_coding.h"
#include "video/display/backends/render_backend.h"
#include "video/display/placement.h"

namespace YVideo {
namespace {

// Keeps the window's DC, the DrawDib handle and the picture format for as long as the back-end is
// open, because Begin and every later draw pass the same three. The constructor doesn't check what
// it gets; Begin does.
class DibRender {
 public:
  DibRender(HWND window, const BITMAPINFOHEADER& format)
      : window_(window), windowDc_(GetDC(window)), drawDib_(DrawDibOpen()), format_(format) {}
  DibRender(const DibRender&) = delete;
  DibRender& operator=(const DibRender&) = delete;

  // Either handle may be null here, since an object whose Begin failed is destroyed as well.
  // DrawDibEnd has to come before DrawDibClose, after which the handle is no longer valid.
  ~DibRender() {
    if (windowDc_) ReleaseDC(window_, windowDc_);
    if (!drawDib_) return;
    DrawDibEnd(drawDib_);
    DrawDibClose(drawDib_);
  }

  // Has to succeed before DrawDib is called, which uses both handles without testing them. The
  // sizes of -1 stand for drawing unscaled; the real rectangles come with each draw.
  bool Begin() {
    return windowDc_ && drawDib_ &&
           DrawDibBegin(drawDib_, windowDc_, -1, -1, &format_, format_.biWidth, format_.biHeight,
                        0);
  }

  // The header implies the stride.
  bool DrawDib(const uint8_t* picture, int /*stride*/, const Placement& placement) {
    const RECT& to = placement.destination;
    const RECT& from = placement.source;
    return DrawDibDraw(drawDib_, windowDc_, to.left, to.top, Width(to), Height(to), &format_,
                       const_cast<uint8_t*>(picture), from.left, from.top, Width(from),
                       Height(from), DDF_BACKGROUNDPAL);
  }

 private:
  HWND window_;
  HDC windowDc_;
  HDRAWDIB drawDib_;
  BITMAPINFOHEADER format_;
};

}  // namespace

std::optional<RenderBackend> CreateDibRender(const RenderSite& site) {
  // Only the size comes from the display's format. The pictures are 32-bit RGB on every display,
  // and DrawDib converts them to its depth.
  const BITMAPINFOHEADER format =
      MakeBitmapFormat(BI_RGB, 32, site.displayFormat.biWidth, site.displayFormat.biHeight);
  const auto render = std::make_shared<DibRender>(site.window, format);
  if (!render->Begin()) return std::nullopt;
  VideoLog(
      L"Create DIB render successed,video width = %d,height = %d,bitcount = %d,compression = %u.\n",
      format.biWidth, format.biHeight, format.biBitCount, format.biCompression);
  // The bound shared_ptr owns the renderer, so the DC and the DrawDib handle live until the last
  // copy of the function is gone.
  return RenderBackend{format, std::bind_front(&DibRender::DrawDib, render)};
}

}  // namespace YVideo
