// The four ways to put a picture into a window. Each is a function that opens it, and logs why when
// it cannot.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace YVideo {

// What a back-end is opened for.
struct RenderSite {
  HWND window;
  HMONITOR monitor;                // May be null.
  GUID deviceGuid;                 // DirectDraw's; all zero for the primary device.
  BITMAPINFOHEADER displayFormat;  // With the width and height of the pictures.
};

// Where one picture goes.
struct Placement {
  RECT source;       // The picture without what is cropped.
  RECT displayRect;  // In client coordinates.
  RECT destination;  // displayRect without the letterbox margins.
  RECT monitorRect;  // In screen coordinates; empty while the monitor is not known.
};

// An open back-end.
struct RenderBackend {
  // Of the pictures that it takes. RGB is bottom-up.
  BITMAPINFOHEADER targetFormat;
  // False asks for the back-end to be opened anew. The function owns all that the back-end holds.
  std::function<bool(const uint8_t* picture, int stride, const Placement& placement)> drawFn;
};

// May throw std::bad_alloc.
using CreateBackendFunction = std::optional<RenderBackend> (*)(const RenderSite& site);

std::optional<RenderBackend> CreateD3D9Render(const RenderSite& site);
// Fails while another renderer of the module has an overlay. It ignores the letterbox margins.
std::optional<RenderBackend> CreateOverlay(const RenderSite& site);
std::optional<RenderBackend> CreateRGBSurface(const RenderSite& site);
std::optional<RenderBackend> CreateDibRender(const RenderSite& site);

}  // namespace YVideo
