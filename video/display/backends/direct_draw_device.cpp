/*
 * Opens a DirectDraw device with a primary surface clipped to the window, and copies pictures into
 * a second surface in video memory. Open creates the device first and the primary surface from it;
 * the back-end then creates the video surface with caps of its own, and only after that may it be
 * probed or filled. Filling locks the surface, copies the lines and unlocks it, and the lock also
 * brings back surfaces that were lost. Showing the result is left to the back-end, which reaches
 * both surfaces through the accessors.
 */
#include "video/display/backends/direct_draw_device.h"

#include "video/display/backends/backend_support.h"

namespace YVideo {

// Without the device there can be no surfaces, so nothing is left to do. With it, either surface
// may still be null, because opening can stop halfway. The interfaces are released after this
// body, by the members' own destructors.
DirectDrawDevice::~DirectDrawDevice() {
  if (!directDraw_) return;
  directDraw_->RestoreAllSurfaces();
  directDraw_->RestoreDisplayMode();
  directDraw_->SetCooperativeLevel(site_.window, DDSCL_NORMAL);
  if (videoSurface_) videoSurface_->Restore();
  if (primarySurface_) primarySurface_->Restore();
}

bool DirectDrawDevice::CreateDirectDraw() {
  // The cooperative level must be set before any surface is created. The && stops at the first
  // failure, so the second call never meets a null device.
  return Check(DirectDrawCreateEx(&site_.deviceGuid, directDraw_.PutVoid(), IID_IDirectDraw7,
                                  nullptr),
               L"Faile to DirectDrawCreateEx,hr = %x.\n") &&
         Check(directDraw_->SetCooperativeLevel(site_.window, DDSCL_NORMAL),
               L"Failed to SetCooperativeLevel,hr = %x.\n");
}

bool DirectDrawDevice::CreatePrimarySurface() {
  auto description = SizedRecord<DDSURFACEDESC2>();
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  return Check(directDraw_->CreateSurface(&description, primarySurface_.Put(), nullptr),
               L"Failed to create primary surface,hr = %x.\n") &&
         Check(directDraw_->CreateClipper(0, clipper_.Put(), nullptr),
               L"Failed to CreateClipper,hr = %x.\n") &&
         Check(clipper_->SetHWnd(0, site_.window), L"Failed to SetHWnd,hr = %x.\n") &&
         Check(primarySurface_->SetClipper(clipper_.Get()), L"Failed to SetClipper,hr = %x.\n");
}

bool DirectDrawDevice::HasCaps(DWORD caps) const {
  auto driver = SizedRecord<DDCAPS>();
  // Every bit asked for has to be present, and a failed query counts as no caps. Only the
  // hardware's caps are requested; the null is for those of the emulation.
  return SUCCEEDED(directDraw_->GetCaps(&driver, nullptr)) && (driver.dwCaps & caps) == caps;
}

HRESULT DirectDrawDevice::CreateVideoSurface(DWORD caps, const DDPIXELFORMAT* pixelFormat) {
  auto description = SizedRecord<DDSURFACEDESC2>();
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.dwWidth = site_.displayFormat.biWidth;
  description.dwHeight = site_.displayFormat.biHeight;
  description.ddsCaps.dwCaps = caps | DDSCAPS_VIDEOMEMORY;
  if (pixelFormat) {
    description.dwFlags |= DDSD_PIXELFORMAT;
    description.ddpfPixelFormat = *pixelFormat;
  }
  return directDraw_->CreateSurface(&description, videoSurface_.Put(), nullptr);
}

HRESULT DirectDrawDevice::ProbeVideoSurface() {
  auto description = SizedRecord<DDSURFACEDESC2>();
  const HRESULT result = videoSurface_->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
  if (SUCCEEDED(result)) UnlockSurface();
  return result;
}

bool DirectDrawDevice::FillVideoSurface(const BITMAPINFOHEADER& format, const uint8_t* picture,
                                        int stride) {
  // The surface has a line length of its own, which may be longer than the picture's stride, so
  // the copy needs both.
  int pitch = 0;
  void* const lines = LockSurface(&pitch);
  if (!lines) return false;
  CopyToSurface(format, picture, stride, lines, pitch);
  UnlockSurface();
  return true;
}

void* DirectDrawDevice::LockSurface(int* pitch) {
  auto description = SizedRecord<DDSURFACEDESC2>();
  const auto lock = [&] {
    return videoSurface_->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
  };
  HRESULT result = lock();
  // A surface loses its memory on a change of display mode, for example. One restore and one more
  // lock are tried; the old contents are gone, but the caller is about to write a new picture
  // anyway.
  if (result == DDERR_SURFACELOST && SUCCEEDED(directDraw_->RestoreAllSurfaces())) result = lock();
  if (FAILED(result)) return nullptr;
  // Null tells the caller that there is no lock to release, so a lock that gave no address is
  // undone here.
  if (!description.lpSurface) UnlockSurface();
  *pitch = description.lPitch;
  return description.lpSurface;
}

}  // namespace YVideo
