// DirectDraw: a hardware overlay, which shows wherever the window is black.

#include <atomic>
#include <memory>

#include "platform/bitmap_format.h"
#include "video/display/backends/backend_support.h"
#include "video/display/backends/direct_draw_device.h"
#include "video/display/backends/render_backend.h"
#include "video/display/placement.h"

namespace YVideo {
namespace {

constexpr int maxOverlays = 1;
// Counts the OverlayRender objects alive in the module, including those that got no place.
std::atomic<int> overlaysInUse = 0;

constexpr int kOverlayBitCount = 16;

// One pixel layout to try for the overlay. The masks stay zero where the FourCC alone describes
// the layout.
struct OverlayFormat {
  DWORD compression;
  DWORD redMask = 0;
  DWORD greenMask = 0;
  DWORD blueMask = 0;
};

// In the order of preference.
constexpr OverlayFormat kOverlayFormats[] = {
    {FourCc("YUY2")},
    {FourCc("UYVY")},
    {FourCc("RGB5"), 0x7C00, 0x03E0, 0x001F},
    {BI_RGB, 0xF800, 0x07E0, 0x001F},
};

// Where IsRgb accepts the compression, the FourCC is 0 and the masks carry the layout. One bit
// count fits the whole table: YUY2 and UYVY store two pixels in four bytes, which also makes 16
// bits per pixel.
DDPIXELFORMAT PixelFormatOf(const OverlayFormat& format) {
  auto pixels = SizedRecord<DDPIXELFORMAT>();
  const bool rgb = IsRgb(format.compression);
  pixels.dwFlags = rgb ? DDPF_RGB : DDPF_FOURCC | DDPF_YUV;
  pixels.dwFourCC = rgb ? 0 : format.compression;
  pixels.dwRGBBitCount = kOverlayBitCount;
  pixels.dwRBitMask = format.redMask;
  pixels.dwGBitMask = format.greenMask;
  pixels.dwBBitMask = format.blueMask;
  return pixels;
}

// Returns the colour that the pixel had.
COLORREF ExchangeFirstPixel(IDirectDrawSurface7* surface, COLORREF colour) {
  HDC context = nullptr;
  // CLR_INVALID is passed through, so when the first exchange fails, the second one, meant to put
  // the old colour back, does nothing.
  if (colour == CLR_INVALID || FAILED(surface->GetDC(&context))) return CLR_INVALID;
  const COLORREF previous = GetPixel(context, 0, 0);
  SetPixel(context, 0, 0, colour);
  surface->ReleaseDC(context);
  return previous;
}

DWORD FirstPixelInMemory(IDirectDrawSurface7* surface) {
  auto description = SizedRecord<DDSURFACEDESC2>();
  if (FAILED(surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr))) return CLR_INVALID;
  DWORD value = *static_cast<const DWORD*>(description.lpSurface);
  const DWORD bitCount = description.ddpfPixelFormat.dwRGBBitCount;
  // The read takes four bytes, which at 16 bits per pixel are two pixels. The mask is then 0xFFFF
  // and keeps the first one, in the low half. At 32 bits nothing has to be cut off, and a shift by
  // 32 would be undefined.
  if (bitCount < 32) value &= (DWORD{1} << bitCount) - 1;
  surface->Unlock(nullptr);
  return value;
}

// An overlay together with its place among maxOverlays. Create has to succeed before TargetFormat
// means anything or DrawOverlay may be called.
class OverlayRender {
 public:
  // Counted from the start, so that two renderers that open at once cannot both get the last place.
  explicit OverlayRender(const RenderSite& site)
      : device_(site), hasPlace_(++overlaysInUse <= maxOverlays) {}
  // The constructor counts even an object that gets no place, so the count is always given back.
  // With one overlay open, a second object raises it to 2, is refused because 2 <= 1 is false, and
  // lowers it to 1 again.
  ~OverlayRender() { --overlaysInUse; }

  bool Create();
  const BITMAPINFOHEADER& TargetFormat() const { return targetFormat_; }
  bool DrawOverlay(const uint8_t* picture, int stride, const Placement& placement);

 private:
  bool CreateSurface();
  void SetColorKey(COLORREF colour);

  DirectDrawDevice device_;
  const bool hasPlace_;
  BITMAPINFOHEADER targetFormat_ = {};
  DDOVERLAYFX overlayFx_ = SizedRecord<DDOVERLAYFX>();
};

bool OverlayRender::Create() {
  // The order matters: without a place DirectDraw isn't touched at all, the caps can be read only
  // from an open device, and the probe needs the surface that CreateSurface makes.
  if (!hasPlace_ || !device_.Open() || !device_.HasOverlayCaps() || !CreateSurface() ||
      FAILED(device_.ProbeVideoSurface())) {
    return false;
  }
  SetColorKey(RGB(0, 0, 0));
  return true;
}

bool OverlayRender::CreateSurface() {
  const BITMAPINFOHEADER& display = device_.Site().displayFormat;
  for (const OverlayFormat& format : kOverlayFormats) {
    const DDPIXELFORMAT pixels = PixelFormatOf(format);
    // A refusal is expected here and only leads to the next format. The first one accepted also
    // becomes targetFormat_, so that the pictures arrive in the layout of the surface.
    if (FAILED(device_.CreateVideoSurface(DDSCAPS_OVERLAY, &pixels))) continue;
    targetFormat_ =
        MakeBitmapFormat(format.compression, kOverlayBitCount, display.biWidth, display.biHeight);
    return true;
  }
  return false;
}

// The key is a value in the display's own format, so GDI is made to write one.
void OverlayRender::SetColorKey(COLORREF colour) {
  IDirectDrawSurface7* const primary = device_.PrimarySurface();
  // Writes the colour to the corner of the screen, reads back the bits that it became, and
  // restores the pixel.
  const COLORREF previous = ExchangeFirstPixel(primary, colour);
  const DWORD key = FirstPixelInMemory(primary);
  ExchangeFirstPixel(primary, previous);
  // A colour key is a range from low to high. With both ends equal, exactly one value matches.
  overlayFx_.dckDestColorkey = {key, key};
}

bool OverlayRender::DrawOverlay(const uint8_t* picture, int stride, const Placement& placement) {
  if (!device_.FillVideoSurface(targetFormat_, picture, stride)) return false;
  IDirectDrawSurface7* const overlay = device_.VideoSurface();

  // No clipper applies to an overlay, and it cannot reach beyond its monitor.
  const RECT monitor =
      IsRectEmpty(&placement.monitorRect) ? PrimaryScreenRect() : placement.monitorRect;
  // Source and destination are clipped together, so that the part still visible keeps its scale.
  std::optional<Stretch> visible = ClipStretch(
      {placement.source, ToScreen(device_.Site().window, placement.displayRect)}, monitor);
  // Nothing of the picture is on the monitor. Hiding the overlay counts as success, because false
  // would have the back-end opened anew.
  if (!visible) {
    overlay->UpdateOverlay(nullptr, device_.PrimarySurface(), nullptr, DDOVER_HIDE, nullptr);
    return true;
  }
  // From screen coordinates to those of the monitor's own primary surface: on a monitor that
  // starts at 1920, a left edge of 2000 becomes 80.
  OffsetRect(&visible->destination, -monitor.left, -monitor.top);
  // KEYDESTOVERRIDE takes the colour key from overlayFx_ instead of from the primary surface, and
  // DDFX is what makes that structure valid.
  return SUCCEEDED(
      overlay->UpdateOverlay(&visible->source, device_.PrimarySurface(), &visible->destination,
                             DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX, &overlayFx_));
}

}  // namespace

std::optional<RenderBackend> CreateOverlay(const RenderSite& site) {
  const auto render = std::make_shared<OverlayRender>(site);
  if (!render->Create()) return std::nullopt;
  const BITMAPINFOHEADER& format = render->TargetFormat();
  VideoLog(
      L"Create overlay render successed,video width = %d,height = %d,bitcount = %d,"
      L"compression = %u.\n",
      format.biWidth, format.biHeight, format.biBitCount, format.biCompression);
  // The function shares ownership of the renderer. When its last copy goes, the overlay's place
  // becomes free for another renderer.
  return RenderBackend{format, std::bind_front(&OverlayRender::DrawOverlay, render)};
}

}  // namespace YVideo
