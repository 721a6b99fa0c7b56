// Direct3D 9: the picture goes into an off-screen surface, its visible part is stretched over the
// back buffer, and that is presented into the window.

#include <windows.h>

#include <d3d9.h>

#include <memory>

#include "frame/base/dynamic_library.h"
#include "platform/bitmap_format.h"
#include "platform/com_ptr.h"
#include "platform/proc_address.h"
#include "video/display/backends/backend_support.h"
#include "video/display/backends/render_backend.h"

namespace YVideo {
namespace {

// That of the first Direct3D 9 release, which has all that is used here.
constexpr UINT kSdkVersion = 31;

constexpr DWORD kLinearStretch = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;

struct SurfaceFormat {
  DWORD surface;
  DWORD compression;
  int bitCount;
};

constexpr SurfaceFormat kSurfaceFormats[] = {
    {D3DFMT_R8G8B8, BI_RGB, 24},           {D3DFMT_A8R8G8B8, BI_RGB, 32},
    {D3DFMT_X8R8G8B8, BI_RGB, 32},         {D3DFMT_R5G6B5, BI_RGB, 16},
    {D3DFMT_X1R5G5B5, FourCc("RGB5"), 16}, {D3DFMT_A1R5G5B5, FourCc("RGB5"), 16},
    {FourCc("YV12"), FourCc("YV12"), 12},
};

const SurfaceFormat* FindSurfaceFormat(DWORD surface) {
  for (const SurfaceFormat& format : kSurfaceFormats) {
    if (format.surface == surface) return &format;
  }
  return nullptr;
}

D3DFORMAT SurfaceFormatFor(D3DFORMAT display) {
  const SurfaceFormat* const known = FindSurfaceFormat(display);
  return known && IsRgb(known->compression) ? display : D3DFMT_X8R8G8B8;
}

bool IsWindowsVistaOrLater() {
  OSVERSIONINFOEXW version = {};
  const auto query = [&](DWORD size) {
    version.dwOSVersionInfoSize = size;
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
  };
  return (query(sizeof(OSVERSIONINFOEXW)) || query(sizeof(OSVERSIONINFOW))) &&
         version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6;
}

class D3D9Render {
 public:
  explicit D3D9Render(const RenderSite& site)
      : site_(site), width_(site.displayFormat.biWidth), height_(site.displayFormat.biHeight) {}
  ~D3D9Render() { ReleaseD3D9(); }

  bool Create();
  const BITMAPINFOHEADER& TargetFormat() const { return targetFormat_; }
  bool DrawD3D9(const uint8_t* picture, int stride, const Placement& placement);

 private:
  bool Load();
  UINT ChooseAdapter();
  bool CanStretch(UINT adapter, D3DFORMAT display);
  bool CreateDevice(UINT adapter, D3DFORMAT display);
  bool CreateSurface(D3DFORMAT format);
  bool Lock(D3DLOCKED_RECT* locked);
  bool StretchToBackBuffer(const RECT& source);
  void ReleaseD3D9();

  bool CheckWithSize(HRESULT result, const wchar_t* message) const {
    return Check(result, message, width_, height_);
  }

  const RenderSite site_;
  const int width_;
  const int height_;
  BITMAPINFOHEADER targetFormat_ = {};
  YBASELIB::YDynamicLibrary d3dModule_;
  ComPtr<IDirect3D9> d3d_;
  ComPtr<IDirect3DDevice9> d3dDevice_;
  ComPtr<IDirect3DSurface9> d3dSurface_;
};

bool D3D9Render::Create() {
  if (!Load()) return false;
  const UINT adapter = ChooseAdapter();
  D3DDISPLAYMODE mode = {};
  return Check(d3d_->GetAdapterDisplayMode(adapter, &mode),
               L"Failed to GetAdapterDisplayMode.\n") &&
         CanStretch(adapter, mode.Format) && CreateDevice(adapter, mode.Format) &&
         CreateSurface(SurfaceFormatFor(mode.Format));
}

bool D3D9Render::Load() {
  if (!d3dModule_.Load(L"D3D9.dll")) {
    VideoLog(L"Failed to LoadLibrary D3D9.\n");
    return false;
  }
  const auto create = ProcAs<decltype(&Direct3DCreate9)>(d3dModule_.GetProc("Direct3DCreate9"));
  if (!create) {
    VideoLog(L"Failed to get Direct3DCreate9 address.\n");
    return false;
  }
  d3d_ = ComPtr<IDirect3D9>::Adopt(create(kSdkVersion));
  if (!d3d_) VideoLog(L"Failed to Direct3DCreate9.\n");
  return static_cast<bool>(d3d_);
}

UINT D3D9Render::ChooseAdapter() {
  const UINT count = d3d_->GetAdapterCount();
  UINT adapter = 0;
  while (adapter < count && d3d_->GetAdapterMonitor(adapter) != site_.monitor) ++adapter;
  if (adapter == count) adapter = D3DADAPTER_DEFAULT;
  VideoLog(L"D3D GetAdapterCount: %d,Current Use: %d.\n", count, adapter);
  return adapter;
}

bool D3D9Render::CanStretch(UINT adapter, D3DFORMAT display) {
  D3DCAPS9 caps = {};
  if (!Check(d3d_->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps),
             L"Failed to D3D GetDeviceCaps,hr = %08x.\n")) {
    return false;
  }
  if ((caps.StretchRectFilterCaps & kLinearStretch) != kLinearStretch) {
    VideoLog(L"D3D not support StretchRect,Caps = %08x.\n", caps.StretchRectFilterCaps);
    return false;
  }
  const D3DFORMAT surface = SurfaceFormatFor(display);
  return Check(d3d_->CheckDeviceFormatConversion(adapter, D3DDEVTYPE_HAL, surface, display),
               L"Failed to CheckDeviceFormatConversion,src format = %u,dst format = %u.\n", surface,
               display);
}

bool D3D9Render::CreateDevice(UINT adapter, D3DFORMAT display) {
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.BackBufferWidth = width_;
  parameters.BackBufferHeight = height_;
  parameters.BackBufferFormat = display;
  parameters.BackBufferCount = 1;
  // The only swap effect that can present into a part of the window.
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.hDeviceWindow = site_.window;
  parameters.Windowed = TRUE;
  return Check(
      d3d_->CreateDevice(adapter, D3DDEVTYPE_HAL, site_.window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                         &parameters, d3dDevice_.Put()),
      L"Failed to CreateDevice.\n");
}

bool D3D9Render::CreateSurface(D3DFORMAT format) {
  D3DSURFACE_DESC description = {};
  D3DLOCKED_RECT locked = {};
  if (!Check(d3dDevice_->CreateOffscreenPlainSurface(width_, height_, format, D3DPOOL_DEFAULT,
                                                     d3dSurface_.Put(), nullptr),
             L"Failed to CreateOffscreenPlainSurface.\n") ||
      !Check(d3dSurface_->GetDesc(&description), L"Failed to GetDesc.\n") || !Lock(&locked)) {
    return false;
  }
  d3dSurface_->UnlockRect();

  const SurfaceFormat* const actual = FindSurfaceFormat(description.Format);
  if (!actual) {
    VideoLog(L"Create D3D render failed,unsupported format %d.\n", description.Format);
    return false;
  }
  targetFormat_ = MakeBitmapFormat(actual->compression, actual->bitCount, width_, height_);
  return true;
}

bool D3D9Render::Lock(D3DLOCKED_RECT* locked) {
  return CheckWithSize(d3dSurface_->LockRect(locked, nullptr, 0),
                       L"IDirect3DSurface9_LockRect failed,width = %d,height = %d,hr = %08x.\n");
}

bool D3D9Render::DrawD3D9(const uint8_t* picture, int stride, const Placement& placement) {
  D3DLOCKED_RECT locked = {};
  // This costs a frame, but is no reason for a new device.
  if (!Lock(&locked)) return true;
  CopyToSurface(targetFormat_, picture, stride, locked.pBits, locked.Pitch);
  return CheckWithSize(d3dSurface_->UnlockRect(),
                       L"IDirect3DSurface9_UnlockRect failed,width = %d,height = %d.\n") &&
         StretchToBackBuffer(placement.source) &&
         CheckWithSize(d3dDevice_->Present(nullptr, &placement.destination, site_.window, nullptr),
                       L"Present failed,width = %d,height = %d,hr = %08x.\n");
}

bool D3D9Render::StretchToBackBuffer(const RECT& source) {
  ComPtr<IDirect3DSurface9> backBuffer;
  if (!CheckWithSize(d3dDevice_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Put()),
                     L"GetBackBuffer failed,width = %d,height = %d,hr = %08x.\n") ||
      !CheckWithSize(d3dDevice_->BeginScene(),
                     L"BeginScene failed,width = %d,height = %d,hr = %08x.\n")) {
    return false;
  }
  d3dDevice_->StretchRect(d3dSurface_.Get(), &source, backBuffer.Get(), nullptr, D3DTEXF_LINEAR);
  return CheckWithSize(d3dDevice_->EndScene(),
                       L"IDirect3DDevice9_StretchRect failed,width = %d,height = %d,hr = %08x.\n");
}

// The objects' code is in the library, so it goes last.
void D3D9Render::ReleaseD3D9() {
  d3dSurface_.Reset();
  d3dDevice_.Reset();
  d3d_.Reset();
  d3dModule_.Free();
}

}  // namespace

std::optional<RenderBackend> CreateD3D9Render(const RenderSite& site) {
  if (!IsWindowsVistaOrLater()) return std::nullopt;
  const auto render = std::make_shared<D3D9Render>(site);
  if (!render->Create()) return std::nullopt;
  const BITMAPINFOHEADER& format = render->TargetFormat();
  VideoLog(
      L"CreateD3D Render Successed,width = %d,height = %d,render compression = %u,bitcount = %d.\n",
      format.biWidth, format.biHeight, format.biCompression, format.biBitCount);
  return RenderBackend{format, std::bind_front(&D3D9Render::DrawD3D9, render)};
}

}  // namespace YVideo
