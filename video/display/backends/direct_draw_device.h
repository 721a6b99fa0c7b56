#pragma once

#include <windows.h>

#include <ddraw.h>

#include <cstdint>

#include "platform/com_ptr.h"
#include "video/display/backends/render_backend.h"

namespace YVideo {

// DirectDraw tells the versions of its records apart by their size.
template <typename Record>
Record SizedRecord() {
  Record record = {};
  record.dwSize = sizeof(record);
  return record;
}

// What the two DirectDraw back-ends share: the device, its primary surface clipped to the window,
// and one surface for the picture. Nothing else may be called unless Open has succeeded.
class DirectDrawDevice {
 public:
  explicit DirectDrawDevice(const RenderSite& site) : site_(site) {}
  DirectDrawDevice(const DirectDrawDevice&) = delete;
  DirectDrawDevice& operator=(const DirectDrawDevice&) = delete;
  ~DirectDrawDevice();

  bool Open() { return CreateDirectDraw() && CreatePrimarySurface(); }

  bool HasOverlayCaps() const { return HasCaps(DDCAPS_OVERLAY); }
  bool HasBltStretchCaps() const { return HasCaps(DDCAPS_BLTSTRETCH); }

  // In video memory. Without a pixel format it takes the display's.
  HRESULT CreateVideoSurface(DWORD caps, const DDPIXELFORMAT* pixelFormat);
  // Some drivers create surfaces that they cannot lock.
  HRESULT ProbeVideoSurface();
  bool FillVideoSurface(const BITMAPINFOHEADER& format, const uint8_t* picture, int stride);

  const RenderSite& Site() const { return site_; }
  IDirectDrawSurface7* PrimarySurface() const { return primarySurface_.Get(); }
  IDirectDrawSurface7* VideoSurface() const { return videoSurface_.Get(); }

 private:
  bool CreateDirectDraw();
  bool CreatePrimarySurface();
  bool HasCaps(DWORD caps) const;
  void* LockSurface(int* pitch);
  void UnlockSurface() { videoSurface_->Unlock(nullptr); }

  RenderSite site_;
  // Released from the last to the first.
  ComPtr<IDirectDraw7> directDraw_;
  ComPtr<IDirectDrawClipper> clipper_;
  ComPtr<IDirectDrawSurface7> primarySurface_;
  ComPtr<IDirectDrawSurface7> videoSurface_;
};

}  // namespace YVideo
