// DirectDraw: an off-screen surface in the display's format, stretched onto the primary surface.

#include <memory>

#include "video/display/backends/backend_support.h"
#include "video/display/backends/direct_draw_device.h"
#include "video/display/backends/render_backend.h"
#include "video/display/placement.h"

namespace YVideo {
namespace {

// Copies the picture into the video surface, then has the hardware stretch its visible part onto
// the window. False from either step asks for a new back-end.
bool DrawRGBSurface(const std::shared_ptr<DirectDrawDevice>& device, const uint8_t* picture,
                    int stride, const Placement& placement) {
  if (!device->FillVideoSurface(device->Site().displayFormat, picture, stride)) return false;
  RECT source = placement.source;
  // A device's primary surface starts at the corner of its monitor.
  RECT destination = ToScreen(device->Site().window, placement.destination);
  // On a monitor whose left edge is at -1280, a window edge at -1200 becomes 80 on the surface.
  OffsetRect(&destination, -placement.monitorRect.left, -placement.monitorRect.top);
  // The flags keep the call from waiting for the blitter. The clipper set in Open limits the
  // result to the visible part of the window.
  return SUCCEEDED(device->PrimarySurface()->Blt(&destination, device->VideoSurface(), &source,
                                                 DDBLT_ASYNC | DDBLT_DONOTWAIT, nullptr));
}

}  // namespace

std::optional<RenderBackend> CreateRGBSurface(const RenderSite& site) {
  const BITMAPINFOHEADER& format = site.displayFormat;
  const auto device = std::make_shared<DirectDrawDevice>(site);
  if (!device->Open()) return std::nullopt;
  // Each draw relies on a stretching Blt, so a device without it is given up before the video
  // surface is made.
  if (!device->HasBltStretchCaps()) {
    VideoLog(L"Display don't support BLTSTRETCH.\n");
    return std::nullopt;
  }
  // The null pixel format gives the surface the display's layout, which is what drawing assumes
  // when it copies pictures in displayFormat. The probe locks the surface and so has to follow its
  // creation.
  if (!Check(device->CreateVideoSurface(DDSCAPS_OFFSCREENPLAIN, nullptr),
             L"Failed to RGB CreateSurface,hr = %x.\n") ||
      !Check(device->ProbeVideoSurface(), L"Failed to Lock RGB surface,hr = %x.\n")) {
    return std::nullopt;
  }
  VideoLog(
      L"Create RGB render successed,video width = %d,height = %d,bitcount = %d,compression = %u.\n",
      format.biWidth, format.biHeight, format.biBitCount, format.biCompression);
  return RenderBackend{format, std::bind_front(DrawRGBSurface, device)};
}

}  // namespace YVideo
