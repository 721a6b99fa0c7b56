/*
 * Opens a frameless window for drawing tests and judges it by what the screen shows in its place.
 * Construction registers the class, ties the object to its window, shows it and waits for a clean
 * background, so a test starts from known pixels. Later checks poll the screen through WaitUntil,
 * while the window procedure collects the messages that arrive.
 */
#include "tests/support/test_window.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/owned.h"
#include "tests/support/native_shell.h"
#include "tests/support/waiting.h"

namespace {

constexpr wchar_t kClassName[] = L"KzTestWindow";

COLORREF ColourOf(RGBQUAD pixel) { return RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue); }

ATOM RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSW description = {};
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  // After registration the system owns the class brush, so it is not deleted here.
  description.hbrBackground = CreateSolidBrush(TestWindow::kBackground);
  description.lpszClassName = kClassName;
  return RegisterClassW(&description);
}

}  // namespace

// `x` must stay below `width`, or the index falls into the next row; an index past the last pixel
// throws.
COLORREF ScreenPicture::At(int x, int y) const { return ColourOf(pixels.at(y * width + x)); }

bool ColoursMatch(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TestWindow::TestWindow(int width, int height, int left, int top) {
  // A static local registers the class once per process, however many windows are made.
  [[maybe_unused]] static const ATOM registered = RegisterWindowClass(Procedure);
  window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, left, top, width,
                            height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) throw std::runtime_error("cannot create a window");
  // Lets the static Procedure find its object. Messages sent during creation come earlier and find
  // a null pointer there.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Once it has been active, closing it waits two seconds for a window manager, and there is none.
  ShowWindow(window_, SW_SHOWNA);
  // The first painting must not come after, and over, what a test draws.
  Clear();
}

TestWindow::~TestWindow() { DestroyWindow(window_); }

ScreenPicture TestWindow::Read() const {
  RECT place = {};
  GetWindowRect(window_, &place);
  ScreenPicture picture = {place.right - place.left, place.bottom - place.top, {}};

  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = picture.width;
  // A negative height puts the top row first, the order that ScreenPicture promises.
  format.bmiHeader.biHeight = -picture.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const Owned<HBITMAP, DeleteObject> bitmap(
      CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) throw std::runtime_error("cannot create a bitmap");
  // Declared after the bitmap and so destroyed before it: a bitmap cannot be deleted while a
  // device context still has it selected.
  const Owned<HDC, DeleteDC> memory(CreateCompatibleDC(nullptr));
  SelectObject(memory.get(), bitmap.get());

  // The window's own context would not show what Direct3D has presented.
  const HDC screen = GetDC(nullptr);
  BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen, place.left, place.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  // GDI may batch its calls, so the copy has to be finished before the bits are read directly.
  // Rows of 32-bit pixels have no padding and can be taken in one piece.
  GdiFlush();
  const auto* const pixels = static_cast<const RGBQUAD*>(bits);
  picture.pixels.assign(pixels, pixels + picture.width * picture.height);
  return picture;
}

bool TestWindow::WaitForColour(int x, int y, COLORREF colour) const {
  return WaitUntil([&] { return ColoursMatch(Read().At(x, y), colour); });
}

void TestWindow::Clear() {
  const bool cleared = WaitUntil([&] {
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // An empty queue matters as much as the colour: a paint message still waiting could wipe out
    // what a test draws next. The colour must match exactly here, without the tolerance of
    // WaitForColour.
    return !GetQueueStatus(QS_ALLINPUT) && std::ranges::all_of(Read().pixels, [](RGBQUAD pixel) {
      return ColourOf(pixel) == kBackground;
    });
  });
  if (!cleared) throw std::runtime_error("the window does not show on the screen");
}

LRESULT CALLBACK TestWindow::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  auto* const self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // `self` is null until the constructor has stored it. Recorded messages still go on to the
  // default procedure.
  if (self && id >= WM_USER) self->messages_.push_back({id, wParam, lParam});
  return DefWindowProcW(window, id, wParam, lParam);
}

std::string SaveScreenshot(const std::string& fileName) {
  return RunFfmpeg("-f x11grab -draw_mouse 0 -i \"$DISPLAY\" -frames:v 1 " + fileName);
}
