// The real back-ends, judged by what the screen shows.

#include <windows.h>

#include <d3d9.h>
#include <gmock/gmock.h>

#include <numeric>

#include "platform/bitmap_format.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/video/display/display_testing.h"
#include "tests/video/display/method_patch.h"
#include "video/display/backends/backend_support.h"
#include "video/display/backends/direct_draw_device.h"
#include "video/display/video_render.h"

namespace YVideo {
namespace {

using testing::ElementsAre;

class Backend : public testing::Test {
 protected:
  // Draws the test picture with `render`, which it sets up first.
  void Show(CVideoRender& render, int width = 160, int height = 120) {
    const BITMAPINFOHEADER format = I420Format(width, height);
    render.ChangeWindow(window_.Handle());
    render.SetInputFormat(&format);
    DrawAgain(render, width, height);
  }

  static void DrawAgain(CVideoRender& render, int width = 160, int height = 120) {
    // The temporary buffer lives until the end of the statement, so the picture must be used up
    // within Draw.
    render.Draw(GuardedBuffer(MovingPictureI420(width, height, 0)).data());
  }

  // Gives access to DirectDraw's classes, for patching.
  struct DirectDrawSample {
    // The surface is never drawn on. It exists because a patch made through one object also takes
    // effect on the surfaces that a renderer creates for itself.
    DirectDrawSample() {
      DirectDrawCreateEx(nullptr, device.PutVoid(), IID_IDirectDraw7, nullptr);
      device->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
      auto description = SizedRecord<DDSURFACEDESC2>();
      description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
      description.dwWidth = description.dwHeight = 8;
      description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
      device->CreateSurface(&description, surface.Put(), nullptr);
    }
    ComPtr<IDirectDraw7> device;
    ComPtr<IDirectDrawSurface7> surface;
  };

  // The emulated 32-bit system has no video memory, so there the surface goes into system memory.
  virtual HRESULT CreateSurface(IDirectDraw7* self, DDSURFACEDESC2 description,
                                IDirectDrawSurface7** out) {
    // The description is a copy, so the second attempt can change its capabilities without the
    // caller noticing. Errors other than missing hardware are passed on at once.
    const HRESULT result = CreatePatch::Original(self, &description, out, nullptr);
    if (result != DDERR_NODIRECTDRAWHW) return result;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return CreatePatch::Original(self, &description, out, nullptr);
  }

  using CreatePatch = MethodPatch<&IDirectDraw7::CreateSurface>;

  VideoLibrary library_;
  FakeClock time_;
  TestWindow window_;
  const DirectDrawSample sample_;
  // Comes after sample_, whose device it patches; the sample's own surface is thus created
  // unpatched. The call goes through the virtual CreateSurface, which lets Overlay step in.
  const CreatePatch create_{sample_.device.Get(),
                            [this](auto* self, auto* description, auto** out, auto*) {
                              return CreateSurface(self, *description, out);
                            }};
};

struct NamedBackend {
  const char* name;
  CreateBackendFunction create;
};

class EachBackend : public Backend, public testing::WithParamInterface<NamedBackend> {
 protected:
  // To the pixel. The rest of the window is not looked at: Wine's accelerated roads repaint it.
  void ExpectPictureAt(const RECT& place) {
    ASSERT_TRUE(ShowsTestPicture(window_, place)) << VideoLibrary::Log().Text();
    const ScreenPicture screen = window_.Read();
    const auto expectEdge = [&](int x, int y, int outwards) {
      const COLORREF corner = screen.At(x - 4 * outwards, y - 4 * outwards);
      // A position outside the window counts as not showing the colour, so a picture that touches
      // the window's edge passes as well.
      const auto shows = [&](int column, int row) {
        return column >= 0 && column < screen.width && row >= 0 && row < screen.height &&
               ColoursMatch(screen.At(column, row), corner);
      };
      EXPECT_TRUE(shows(x, y));
      EXPECT_FALSE(shows(x + outwards, y) || shows(x, y + outwards));
    };
    expectEdge(place.left, place.top, -1);
    expectEdge(place.right - 1, place.bottom - 1, +1);
  }

  // The list holds just the back-end under test, so another one cannot step in and hide its
  // failure.
  CVideoRender render_{std::span(&GetParam().create, 1)};
};

// The emulated 32-bit system has no 3D driver.
constexpr NamedBackend kBackends[] = {
#ifdef _WIN64
    {"Direct3D", CreateD3D9Render},
#endif
    {"RgbSurface", CreateRGBSurface},
    {"DrawDib", CreateDibRender},
};
INSTANTIATE_TEST_SUITE_P(, EachBackend, testing::ValuesIn(kBackends),
                         [](const auto& backend) { return backend.param.name; });

TEST_P(EachBackend, StretchesThePictureUprightOverTheDisplayRectangle) {
  // Rows of this width are no multiple of a surface's pitch.
  Show(render_, 150, 110);
  EXPECT_TRUE(ShowsTestPicture(window_)) << VideoLibrary::Log().Text();

  // By now the monitor is known, and the back-end is opened for its device.
  time_.Advance(2000);
  DrawAgain(render_, 150, 110);
  // Wipes the earlier picture, so that only what the next draw paints can pass.
  window_.Clear();
  const RECT place = {100, 60, 240, 160};
  render_.SetDisplayRect(&place);
  DrawAgain(render_, 150, 110);
  ExpectPictureAt(place);
}

TEST_P(EachBackend, LetterboxesWhatDoesNotFit) {
  render_.SetAspectMode(kAspectLetterbox);
  Show(render_, 160, 60);
  // 160 x 60 doubles to 320 x 120 in the window of 320 x 240, which leaves 60 rows above and
  // below. In the second case 80 x 120 doubles to 160 x 240, with 80 columns on each side.
  ExpectPictureAt({0, 60, 320, 180});
  Show(render_, 80, 120);
  ExpectPictureAt({80, 0, 240, 240});
}

// The test picture of 160 x 120 in the middle of a larger, white one.
std::vector<uint8_t> WithWhiteBorder(int width, int height) {
  // 128 is neutral chroma; the luma plane is then overwritten with 235 for white.
  std::vector<uint8_t> picture(width * height * 3 / 2, 128);
  std::fill_n(picture.begin(), width * height, 235);
  const std::vector<uint8_t> inner = MovingPictureI420(160, 120, 0);
  const uint8_t* from = inner.data();
  uint8_t* plane = picture.data();
  // One pass for the luma plane and two for the chroma planes at half size. The source pointer
  // simply runs on, since the inner picture has no gaps.
  for (const int step : {1, 2, 2}) {
    const int stride = width / step;
    // For a width of 320 the picture starts (320 - 160) / 2 = 80 samples into a luma row and 40
    // into a chroma row.
    uint8_t* const corner = plane + (height - 120) / 2 / step * stride + (width - 160) / 2 / step;
    for (int row = 0; row < 120 / step; ++row, from += 160 / step) {
      std::copy_n(from, 160 / step, corner + row * stride);
    }
    plane += stride * height / step;
  }
  return picture;
}

TEST_P(EachBackend, CropsWhatDoesNotFit) {
  render_.SetWindow(window_.Handle());
  render_.SetAspectMode(kAspectCrop);
  // Each size has one side twice as long as the inner picture. Filling the window enlarges it
  // twofold and cuts off just the white: 320 x 120 becomes 640 x 240, of which the middle 320
  // columns remain.
  for (const SIZE size : {SIZE{320, 120}, SIZE{160, 240}}) {
    window_.Clear();
    const BITMAPINFOHEADER format = I420Format(size.cx, size.cy);
    render_.SetInputFormat(&format);
    render_.Draw(WithWhiteBorder(size.cx, size.cy).data());
    EXPECT_TRUE(ShowsTestPicture(window_)) << size.cx;
  }
}

#ifdef _WIN64

class Direct3D : public Backend {
 protected:
  // Creates a separate device on a small window aside, only to reach Direct3D's classes. Patches
  // made through these objects also act on those the renderer creates.
  Direct3D() {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.Windowed = TRUE;
    d3d_->CreateDevice(0, D3DDEVTYPE_HAL, aside_.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                       &parameters, device_.Put());
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface_.Put());
  }

  TestWindow aside_{16, 16, 600, 30};
  ComPtr<IDirect3D9> d3d_ = ComPtr<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION));
  ComPtr<IDirect3DDevice9> device_;
  ComPtr<IDirect3DSurface9> surface_;
  CVideoRender render_;
};

TEST_F(Direct3D, ComesFirstAndGivesWayToDirectDrawAndThatToDrawDib) {
  Show(render_);
  EXPECT_EQ(TimesLogged(L"CreateD3D Render Successed,width = 160,height = 120,"), 1);

  using CapsPatch = MethodPatch<&IDirect3D9::GetDeviceCaps>;
  const CapsPatch noLinearFilter(d3d_.Get(), [](auto* self, UINT adapter, auto type, auto* caps) {
    const HRESULT result = CapsPatch::Original(self, adapter, type, caps);
    // Linear filtering remains for shrinking only, which is not enough for the back-end, so the
    // renderer moves on to DirectDraw.
    caps->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFLINEAR;
    return result;
  });
  window_.Clear();
  Show(render_);
  EXPECT_EQ(TimesLogged(L"D3D not support StretchRect,Caps = 00000200.\n"), 1);
  EXPECT_EQ(TimesLogged(L"Create RGB render successed,video width = 160,height = 120,"), 1);
  EXPECT_TRUE(ShowsTestPicture(window_));

  // Returns success without filling in the capabilities, so stretching appears to be missing. The
  // Direct3D patch above is still in force, and only DrawDib remains.
  const MethodPatch<&IDirectDraw7::GetCaps> noStretch(sample_.device.Get(), DD_OK);
  window_.Clear();
  Show(render_);
  EXPECT_EQ(TimesLogged(L"Display don't support BLTSTRETCH.\n"), 1);
  EXPECT_EQ(TimesLogged(L"Create DIB render successed,video width = 160,height = 120,"), 1);
  EXPECT_TRUE(ShowsTestPicture(window_));
}

TEST_F(Direct3D, ALostDeviceIsReplacedButABusySurfaceOnlyCostsTheFrame) {
  Show(render_);
  {
    // The patch ends with its block. The frame is lost, but the count of created devices stays at
    // 1.
    const MethodPatch<&IDirect3DSurface9::LockRect> busy(surface_.Get(), D3DERR_WASSTILLDRAWING);
    DrawAgain(render_);
  }
  EXPECT_EQ(TimesLogged(L"LockRect failed,width = 160,height = 120,hr = 8876021c.\n"), 1);
  EXPECT_EQ(TimesLogged(L"CreateD3D Render Successed"), 1);
  {
    const MethodPatch<&IDirect3DDevice9::Present> lost(device_.Get(), D3DERR_DEVICELOST);
    DrawAgain(render_);
  }
  EXPECT_EQ(TimesLogged(L"Present failed,width = 160,height = 120,hr = 88760868.\n"), 1);
  // The device is replaced within the same Draw. The failure was logged just once, so this frame
  // is not presented a second time; the next one has to appear normally.
  EXPECT_EQ(TimesLogged(L"CreateD3D Render Successed"), 2);
  window_.Clear();
  DrawAgain(render_);
  EXPECT_TRUE(ShowsTestPicture(window_));
}

TEST_F(Direct3D, SixteenBitDisplaysGetTheirOwnLayout) {
  using ModePatch = MethodPatch<&IDirect3D9::GetAdapterDisplayMode>;
  for (const D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
    // Only the reported mode is changed, the real screen stays as it is. The 5-6-5 layout is
    // described as plain BI_RGB with 16 bits and 5-5-5 by the code RGB5.
    const ModePatch display(d3d_.Get(), [format](auto*, UINT, D3DDISPLAYMODE* mode) {
      mode->Format = format;
      return D3D_OK;
    });
    window_.Clear();
    Show(render_);
    VIDEOINFO target;
    render_.GetDisplayVideoInfo(&target);
    const DWORD compression = format == D3DFMT_R5G6B5 ? BI_RGB : FourCc("RGB5");
    EXPECT_TRUE(SameHeader(target.bmiHeader, MakeBitmapFormat(compression, 16, 160, 120)));
    EXPECT_TRUE(ShowsTestPicture(window_));
  }
}

#endif

TEST_F(Backend, ALostDirectDrawSurfaceIsRestoredAndOneThatStaysLostGivesWay) {
  constexpr CreateBackendFunction kOrder[] = {CreateRGBSurface, CreateDibRender};
  CVideoRender render(kOrder);
  Show(render);

  using LockPatch = MethodPatch<&IDirectDrawSurface7::Lock>;
  // Exactly one Lock fails and the next reaches the real method. The surface must then be
  // restored, not created anew, so the log still shows one creation.
  int losses = 1;
  const LockPatch lost(sample_.surface.Get(), [&](auto... arguments) {
    return losses-- > 0 ? DDERR_SURFACELOST : LockPatch::Original(arguments...);
  });
  window_.Clear();
  DrawAgain(render);
  EXPECT_TRUE(ShowsTestPicture(window_));
  EXPECT_EQ(TimesLogged(L"Create RGB render successed"), 1);

  // Now each Lock fails, the one after restoring too. This draw is given up, and the next one goes
  // through DrawDib.
  losses = INT_MAX;
  DrawAgain(render);
  EXPECT_EQ(TimesLogged(L"Failed to Lock RGB surface,hr = 887601c2.\n"), 1);
  window_.Clear();
  DrawAgain(render);
  EXPECT_TRUE(ShowsTestPicture(window_));
}

// There is no overlay hardware here. A 16-bit surface in system memory stands in for it.
class Overlay : public Backend {
 protected:
  static constexpr CreateBackendFunction kOrder[] = {CreateOverlay, CreateDibRender};

  HRESULT CreateSurface(IDirectDraw7* self, DDSURFACEDESC2 description,
                        IDirectDrawSurface7** out) override {
    // Only requests for an overlay are caught here; other surfaces take the usual way.
    if (description.ddsCaps.dwCaps == (DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY)) {
      DDPIXELFORMAT& pixels = description.ddpfPixelFormat;
      // A format is noted by its four-character code, or by its red mask if it is RGB, which is
      // also how supported_ names it.
      offered_.push_back(pixels.dwFlags & DDPF_FOURCC ? pixels.dwFourCC : pixels.dwRBitMask);
      if (offered_.back() != supported_) return DDERR_INVALIDPIXELFORMAT;
      // The replacement also has 16 bits per pixel, so the back-end's bytes can be stored
      // unchanged, whatever layout they are in.
      pixels = {sizeof(pixels), DDPF_RGB, 0, {16}, {0xF800}, {0x07E0}, {0x001F}, {0}};
      description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    }
    return Backend::CreateSurface(self, description, out);
  }

  HRESULT Update(IDirectDrawSurface7* self, RECT* source, RECT* destination, DWORD flags) {
    flags_ = flags;
    // Returns before the rectangles are used, since hiding needs none.
    if (flags & DDOVER_HIDE) return DD_OK;
    stretch_ = {*source, *destination};
    auto locked = SizedRecord<DDSURFACEDESC2>();
    self->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
    const auto* const lines = static_cast<const uint8_t*>(locked.lpSurface);
    shown_.clear();
    for (int row = 0; row < 120; ++row) {
      // Takes the 160 pixels of 2 bytes from each row and leaves out the padding up to the pitch,
      // so shown_ has rows of exactly 320 bytes.
      std::copy_n(lines + row * locked.lPitch, 320, std::back_inserter(shown_));
    }
    return self->Unlock(nullptr);
  }

  // What an overlay in that format would show is wrong in these corners.
  std::string WrongCornersAs(DWORD compression) {
    const BITMAPINFOHEADER from = MakeBitmapFormat(compression, 16, 160, 120);
    const BITMAPINFOHEADER to = I420Format(160, 120);
    const YImageFilter::OwnedConverter converter(YImageFilter::ImgConverter_Create());
    std::vector<uint8_t> picture(to.biSizeImage);
    // A surface is top-down even when it is RGB.
    ImgConverter_Init(converter.get(), &from, &to, IsRgb(compression));
    ImgConverter_Convert(converter.get(), shown_.data(), shown_.size(), 320, picture.data(), 160);
    return WrongCornersI420(picture, 160, 120);
  }

  DWORD supported_ = FourCc("YUY2");  // Or the red mask.
  std::vector<DWORD> offered_;
  DWORD flags_ = 0;
  Stretch stretch_ = {};
  std::vector<uint8_t> shown_;

  // The patches stand before render_, so they are still in place when the renderer is destroyed.
  const MethodPatch<&IDirectDraw7::GetCaps> caps_{sample_.device.Get(),
                                                  [](auto*, DDCAPS* driver, auto*) {
                                                    driver->dwCaps = DDCAPS_OVERLAY;
                                                    return DD_OK;
                                                  }};
  const MethodPatch<&IDirectDrawSurface7::UpdateOverlay> update_{
      sample_.surface.Get(), [this](auto* self, RECT* from, auto*, RECT* to, DWORD flags, auto*) {
        return Update(self, from, to, flags);
      }};
  CVideoRender render_{kOrder};
};

TEST_F(Overlay, TakesTheFirstFormatThatTheDriverHasAndFillsItUpright) {
  const std::pair<DWORD, DWORD> formats[] = {{FourCc("YUY2"), FourCc("YUY2")},
                                             {FourCc("UYVY"), FourCc("UYVY")},
                                             {0x7C00, FourCc("RGB5")},
                                             {0xF800, FourCc("RGB6")}};
  // Grows by one format per round. With 0x7C00 as the supported one, YUY2 and UYVY must have been
  // offered and refused before it, in that order.
  std::vector<DWORD> preferred;
  for (const auto& [supported, layout] : formats) {
    supported_ = supported;
    preferred.push_back(supported);
    offered_.clear();
    shown_.clear();
    Show(render_);
    EXPECT_EQ(offered_, preferred);
    EXPECT_EQ(WrongCornersAs(layout), "") << supported;
  }
  // Matches no format on offer, so the renderer has to fall back to DrawDib.
  supported_ = 0;
  Show(render_);
  EXPECT_TRUE(ShowsTestPicture(window_));
}

TEST_F(Overlay, IsCutToTheMonitorAndHiddenBeyondIt) {
  // Leaves 220 of the window's 320 columns on the monitor. The source is cut in proportion, 160 *
  // 220 / 320 = 110 columns, and the destination ends at the monitor's edge.
  MoveWindow(window_.Handle(), PrimaryScreenRect().right - 220, 30, 320, 240, FALSE);
  Show(render_);
  EXPECT_EQ(flags_, DWORD{DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX});
  EXPECT_THAT(Sides(stretch_.source), ElementsAre(0, 0, 110, 120));
  EXPECT_THAT(Sides(stretch_.destination), ElementsAre(1060, 30, 1280, 270));

  // Now the window lies wholly to the left of the monitor. Drawing alone must notice the move,
  // without a new setup.
  MoveWindow(window_.Handle(), -320, 30, 320, 240, FALSE);
  DrawAgain(render_);
  EXPECT_EQ(flags_, DWORD{DDOVER_HIDE});
}

TEST_F(Overlay, BelongsToOneRendererAtATimeAndNeverByDefault) {
  CVideoRender second(kOrder);
  Show(render_);
  Show(second);
  // The second renderer found the overlay taken and used DrawDib. Only after the first is reset
  // can it get the overlay, and only by being set up again.
  EXPECT_EQ(TimesLogged(L"Create overlay render successed"), 1);
  render_.Reset();
  Show(second);
  EXPECT_EQ(TimesLogged(L"Create overlay render successed"), 2);
  EXPECT_THAT(DefaultBackends(), testing::Not(testing::Contains(CreateOverlay)));
}

TEST(SurfaceCopy, PlanesFollowOneAnotherAtTheSurfacesPitch) {
  std::vector<uint8_t> picture(12);
  std::iota(picture.begin(), picture.end(), 1);
  const GuardedBuffer surface(18);
  // Rows of 4 bytes go to a pitch of 6 and the chroma rows of 2 to half of that, 3. This needs 2 *
  // 6 + 2 * 3 = 18 bytes; the bytes between the rows are not written.
  CopyToSurface(MakeBitmapFormat(FourCc("YV12"), 12, 4, 2), picture.data(), 4, surface.data(), 6);
  EXPECT_THAT(surface.Bytes(),
              ElementsAre(1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 9, 10, 0, 11, 12, 0));
}

}  // namespace
}  // namespace YVideo
