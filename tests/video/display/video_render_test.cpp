// The window renderer's own logic, on back-ends that only record.

#include "video/display/video_render.h"

#include <gmock/gmock.h>

#include <bit>
#include <cstdlib>
#include <memory>

#include "platform/bitmap_format.h"
#include "tests/support/fake_clock.h"
#include "tests/support/pe_image.h"
#include "tests/video/display/display_testing.h"

namespace YVideo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// What the back-ends A and B were asked to do, and what they refuse.
struct Script {
  // One word for each call in order, each followed by a space, so a test compares a whole sequence
  // as one string.
  std::string calls;
  std::string failingToOpen;
  bool failToDraw = false;
  RenderSite site = {};
  Placement placement = {};
  std::vector<uint8_t> picture;
} g_script;

// The letter is a template argument, so each back-end is a plain function of its own and fits the
// table of create functions.
template <char Name>
std::optional<RenderBackend> CreateScripted(const RenderSite& site) {
  // A refusal is not recorded, so the calls show openings that succeeded.
  if (g_script.failingToOpen.find(Name) != std::string::npos) return std::nullopt;
  g_script.calls += std::string("open") + Name + ' ';
  g_script.site = site;
  // A shared pointer runs its deleter even when it holds null. The draw function carries a copy,
  // so "close" is recorded when the renderer lets go of the last copy of that function.
  const std::shared_ptr<void> life(nullptr, [](void*) { g_script.calls += "close "; });
  // The height is negative for a picture stored top-down, but the number of rows is needed here.
  const int rows = std::abs(site.displayFormat.biHeight);
  return RenderBackend{site.displayFormat, [life, rows](const uint8_t* picture, int stride,
                                                        const Placement& placement) {
                         g_script.calls += "draw ";
                         g_script.placement = placement;
                         g_script.picture.assign(picture, picture + stride * rows);
                         return !g_script.failToDraw;
                       }};
}

// The order is the order of preference: A is tried before B.
constexpr CreateBackendFunction kScripted[] = {CreateScripted<'A'>, CreateScripted<'B'>};

class WindowRenderer : public testing::Test {
 protected:
  WindowRenderer() {
    // The script is global, and the renderer of the test before has added its own "close" since
    // that test ended.
    g_script = {};
    render_.SetWindow(window_.Handle());
    SetSize(64, 48);
  }

  bool SetSize(int width, int height) {
    const BITMAPINFOHEADER format = I420Format(width, height);
    return render_.SetInputFormat(&format);
  }

  // The calls since the last time.
  std::string Draw() {
    // The frame has the largest size the tests set, so smaller formats read within it.
    render_.Draw(frame_.data());
    return std::exchange(g_script.calls, "");
  }

  VideoLibrary library_;
  FakeClock time_;
  TestWindow window_;
  const std::vector<uint8_t> frame_ = MovingPictureI420(128, 96, 0);
  CVideoRender render_{kScripted};
};

TEST_F(WindowRenderer, TheBackendIsOpenedAnewOnlyForAnotherFormatOrWindow) {
  EXPECT_EQ(Draw(), "openA draw ");
  EXPECT_TRUE(SetSize(64, 48));
  // A refused size leaves the present format in force, and the next draw goes on with the open
  // back-end.
  EXPECT_FALSE(SetSize(0, 48));
  EXPECT_EQ(Draw(), "draw ");
  EXPECT_TRUE(SetSize(128, 96));
  EXPECT_EQ(Draw(), "close openA draw ");
  EXPECT_EQ(g_script.site.displayFormat.biWidth, 128);

  const TestWindow other(100, 50, 500, 30);
  render_.ChangeWindow(other.Handle());
  // The old back-end is closed before the new one opens, so two never hold a window at once.
  EXPECT_EQ(Draw(), "close openA draw ");
  EXPECT_EQ(g_script.site.window, other.Handle());
  // The destination is in the window's own coordinates and does not contain its position of 500,
  // 30.
  EXPECT_THAT(Sides(g_script.placement.destination), ElementsAre(0, 0, 100, 50));
  render_.Reset();
  // The input format is gone after a reset, so this draw neither opens nor draws.
  EXPECT_EQ(Draw(), "close ");
}

TEST_F(WindowRenderer, AFailureLeadsToTheFirstBackendThatOpensAtThatTime) {
  g_script.failingToOpen = "AB";
  // Nothing opens, but the renderer does not give up: the next draw tries the list again.
  EXPECT_EQ(Draw(), "");
  g_script.failingToOpen = "A";
  EXPECT_EQ(Draw(), "openB draw ");
  g_script.failingToOpen = "";
  // A could open again, but a back-end that works is not given up for a preferred one.
  EXPECT_EQ(Draw(), "draw ");
  g_script.failToDraw = true;
  // After a failed draw the search starts from the front of the list and not behind B. The new
  // back-end gets its first picture with the next draw.
  EXPECT_EQ(Draw(), "draw close openA ");
}

TEST_F(WindowRenderer, NothingIsDrawnWhereNothingCouldBeSeen) {
  ShowWindow(window_.Handle(), SW_HIDE);
  EXPECT_EQ(Draw(), "");
  ShowWindow(window_.Handle(), SW_SHOWNA);
  EXPECT_EQ(Draw(), "openA draw ");

  // In proportion, a picture of 64 by 48 would be 0.75 rows high when letterboxed into this width,
  // and cropping would leave 0.24 of its columns. Either way one rectangle is empty.
  const RECT sliver = {0, 0, 1, 200};
  render_.SetDisplayRect(&sliver);
  for (const int mode : {kAspectCrop, kAspectLetterbox}) {
    render_.SetAspectMode(mode);
    EXPECT_EQ(Draw(), "");
  }
}

TEST_F(WindowRenderer, TheMonitorIsLookedForEveryTwoSecondsWhileTheWindowIsNotOnIt) {
  Draw();
  time_.Advance(1999);
  EXPECT_EQ(Draw(), "draw ");
  EXPECT_EQ(TimesLogged(L"Enum Display Device"), 0);

  time_.Advance(1);
  // The monitor becomes known with this lookup, and since the back-end was opened without it, it
  // is opened anew.
  EXPECT_EQ(Draw(), "close openA draw ");
  EXPECT_EQ(TimesLogged(L"Enum Display Device OK,Name = \\\\.\\DISPLAY1,rcMonitor left = 0"), 1);
  EXPECT_EQ(g_script.site.monitor, MonitorFromWindow(window_.Handle(), MONITOR_DEFAULTTONULL));
  EXPECT_EQ(Sides(g_script.placement.monitorRect), Sides(PrimaryScreenRect()));

  VideoLibrary::Log().Clear();
  time_.Advance(2000);
  EXPECT_EQ(Draw(), "draw ");
  // The window lies on the monitor found before, so no lookup is needed although the two seconds
  // are over.
  EXPECT_THAT(VideoLibrary::Log().Lines(), IsEmpty());

  // Left of the primary screen: 320 wide from -400 ends at -80. The lookup runs again, and drawing
  // goes on with the same back-end.
  MoveWindow(window_.Handle(), -400, 0, 320, 240, FALSE);
  time_.Advance(2000);
  EXPECT_EQ(Draw(), "draw ");
  EXPECT_EQ(TimesLogged(L"so enum display device,dest left = -400,dest right = -80,"), 1);
}

TEST_F(WindowRenderer, OnlyTheDisplaysOwnFormatPassesTheTypeCheck) {
  VIDEOINFO display;
  render_.GetDisplayVideoInfo(&display);
  EXPECT_EQ(render_.CheckVideoType(&display), E_FAIL) << "no display is known yet";
  Draw();
  render_.GetDisplayVideoInfo(&display);
  ASSERT_TRUE(SameHeader(display.bmiHeader, MakeBitmapFormat(BI_RGB, 32, 64, 48)));

  const auto check = [&](auto change) {
    // A fresh copy for each case, so the changes do not add up.
    VIDEOINFO input = display;
    change(input.bmiHeader, input.dwBitMasks);
    return render_.CheckVideoType(&input);
  };
  // A size of 0 stands for "not stated", which is allowed for uncompressed RGB; a stated size must
  // be large enough.
  EXPECT_EQ(check([](auto& format, auto) { format.biSizeImage = 0; }), S_OK);
  EXPECT_EQ(check([](auto& format, auto) { format.biSizeImage -= 1; }), E_FAIL);
  EXPECT_EQ(check([](auto& format, auto) { format.biHeight = -48; }), E_FAIL);
  EXPECT_EQ(check([](auto& format, auto) { format.biCompression = FourCc("RGBA"); }), E_FAIL);
  EXPECT_EQ(check([](auto& format, auto) { format = MakeBitmapFormat(BI_RGB, 24, 8, 8); }), E_FAIL);
  // Blue is red ^ 0xFF00FF, so the second round swaps red and blue. Such masks have their own
  // error code.
  for (const DWORD red : {0xFF0000, 0x0000FF}) {
    const HRESULT result = check([red](auto& format, DWORD* masks) {
      format.biCompression = BI_BITFIELDS;
      std::ranges::copy(ColourMasks{red, 0x00FF00, red ^ 0xFF00FF}, masks);
    });
    EXPECT_EQ(result, red == 0xFF0000 ? S_OK : E_INVALIDARG);
  }
}

// A display of 16 bits per pixel whose bit fields are these.
ColourMasks g_displayMasks;

int WINAPI SixteenBitDisplay(HDC, HBITMAP, UINT, UINT lines, void*, BITMAPINFO* info, UINT) {
  info->bmiHeader.biBitCount = 16;
  info->bmiHeader.biCompression = BI_BITFIELDS;
  // With bit fields the three masks stand where the colour table would begin, in the order red,
  // green, blue.
  std::ranges::copy(g_displayMasks, reinterpret_cast<DWORD*>(info->bmiColors));
  return static_cast<int>(lines);
}

// Bottom-up RGB of 24 bits, from bottom-up pixels of 16 bits with these bit fields.
std::vector<uint8_t> Rgb24From(std::span<const uint8_t> picture, const ColourMasks& masks) {
  std::vector<uint8_t> rgb;
  for (size_t at = 0; at + 1 < picture.size(); at += 2) {
    // The low byte of a pixel comes first in memory.
    const DWORD word = picture[at] | picture[at + 1] << 8;
    // The masks are ordered red, green, blue, while 24-bit pixels are stored blue first.
    for (const DWORD mask : {masks[2], masks[1], masks[0]}) {
      const int shift = std::countr_zero(mask);
      // The shifted mask is the field's largest value, so the full range is reached: of 5 bits, 31
      // gives 255 and 16 gives 131.
      rgb.push_back(static_cast<uint8_t>(((word & mask) >> shift) * 255 / (mask >> shift)));
    }
  }
  return rgb;
}

TEST_F(WindowRenderer, ASixteenBitDisplayGetsPicturesInTheLayoutOfItsBitFields) {
  // The patch holds until the end of this test and makes the renderer see a 16-bit display on any
  // machine.
  const ImportPatch display(GetModuleHandleW(nullptr), "GetDIBits",
                            reinterpret_cast<const void*>(SixteenBitDisplay));
  SetSize(128, 96);
  const std::vector<uint8_t> expected = MovingPictureRgb(128, 96, 0);
  // Five bits for each colour, then six for green. At 128 pixels a row has 256 bytes, so there is
  // no padding for the conversion to skip.
  for (const ColourMasks& masks :
       {ColourMasks{0x7C00, 0x03E0, 0x001F}, ColourMasks{0xF800, 0x07E0, 0x001F}}) {
    g_displayMasks = masks;
    // Even for the same window this makes the next draw examine the display again; otherwise the
    // second layout would not be noticed.
    render_.ChangeWindow(window_.Handle());
    Draw();
    ASSERT_EQ(g_script.site.displayFormat.biBitCount, 16);
    const std::vector<uint8_t> shown = Rgb24From(g_script.picture, masks);
    EXPECT_EQ(WrongCornersRgb(shown, 128, 96), "") << std::hex << masks[0];
    EXPECT_GE(Psnr(shown, expected), 30) << std::hex << masks[0];
  }
}

}  // namespace
}  // namespace YVideo
