#include "platform/directshow/control_window.h"

#include <oleauto.h>

#include <string>

namespace DirectShow {
namespace {

// Asks the window's thread to destroy the window and end.
constexpr UINT kEndWindow = WM_APP + 0x3D0;

// Styles that would leave the window unusable by the graph.
constexpr long kRefusedStyles = WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE | WS_HSCROLL | WS_VSCROLL;

// The class belongs to the module whose code runs it, so that it leaves with the module.
HINSTANCE CodeModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&CodeModule), &module);
  return module;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

HRESULT ControlWindow::PrepareWindow() {
  if (window_) return S_OK;
  className_ = GetClassWindowStyles(&classStyles_, &windowStyles_, &extendedStyles_);
  if (!className_) return E_FAIL;
  thread_.reset(CreateThread(nullptr, 0, WindowThread, this, 0, &threadId_));
  if (!thread_) return E_FAIL;
  const HANDLE waits[] = {created_.Handle(), thread_.get()};
  WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  if (window_) return S_OK;
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  return E_FAIL;
}

void ControlWindow::DoneWithWindow() {
  if (!thread_) return;
  if (const HWND window = window_) PostMessageW(window, kEndWindow, 0, 0);
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
}

DWORD WINAPI ControlWindow::WindowThread(void* argument) {
  auto* const self = static_cast<ControlWindow*>(argument);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = self->classStyles_;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = CodeModule();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = self->className_;
  // Another renderer of the process may have registered the class already.
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    self->created_.Set();
    return 1;
  }
  const HWND window = CreateWindowExW(
      self->extendedStyles_, self->className_, L"", self->windowStyles_, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, windowClass.hInstance, self);
  self->window_ = window;
  self->created_.Set();
  if (!window) return 1;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == window && message.message == kEndWindow) {
      self->window_ = nullptr;
      DestroyWindow(window);
      // Fails while another renderer's window uses the class, which is then left to that one.
      UnregisterClassW(self->className_, windowClass.hInstance);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

LRESULT CALLBACK ControlWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* const create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* const self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (self->PossiblyEatMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CLOSE:
      self->OnClose();
      return 0;
    case WM_SETCURSOR:
      if (self->cursorHidden_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return self->OnReceiveMessage(window, message, wParam, lParam);
}

BOOL ControlWindow::OnClose() {
  ShowWindow(window_, SW_HIDE);
  return TRUE;
}

bool ControlWindow::PossiblyEatMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PassToDrain(drain_, message, wParam, lParam);
}

LRESULT ControlWindow::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

bool ControlWindow::PassToDrain(HWND drain, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!drain) return false;
  const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                     (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
  return input && PostMessageW(drain, message, wParam, lParam);
}

void ControlWindow::AutoShowWindow() {
  if (autoShow_ == OATRUE && window_ && !IsWindowVisible(window_)) {
    ShowWindow(window_, SW_SHOWNORMAL);
  }
}

HRESULT ControlWindow::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ControlWindow::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ControlWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT ControlWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*) {
  return E_NOTIMPL;
}

HRESULT ControlWindow::put_Caption(BSTR caption) {
  if (!window_) return VFW_E_NOT_CONNECTED;
  return SetWindowTextW(window_, caption ? caption : L"") ? S_OK : E_FAIL;
}

HRESULT ControlWindow::get_Caption(BSTR* caption) {
  if (!caption) return E_POINTER;
  std::wstring text(GetWindowTextLengthW(window_) + 1, L'\0');
  text.resize(GetWindowTextW(window_, text.data(), static_cast<int>(text.size())));
  *caption = SysAllocString(text.c_str());
  return *caption ? S_OK : E_OUTOFMEMORY;
}

HRESULT ControlWindow::put_WindowStyle(long style) {
  if (style & kRefusedStyles) return E_INVALIDARG;
  SetWindowLongW(window_, GWL_STYLE, style);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return S_OK;
}

HRESULT ControlWindow::get_WindowStyle(long* style) {
  if (!style) return E_POINTER;
  *style = GetWindowLongW(window_, GWL_STYLE);
  return S_OK;
}

HRESULT ControlWindow::put_WindowStyleEx(long style) {
  SetWindowLongW(window_, GWL_EXSTYLE, style);
  return S_OK;
}

HRESULT ControlWindow::get_WindowStyleEx(long* style) {
  if (!style) return E_POINTER;
  *style = GetWindowLongW(window_, GWL_EXSTYLE);
  return S_OK;
}

HRESULT ControlWindow::put_AutoShow(long autoShow) {
  autoShow_ = autoShow ? OATRUE : OAFALSE;
  return S_OK;
}

HRESULT ControlWindow::get_AutoShow(long* autoShow) {
  if (!autoShow) return E_POINTER;
  *autoShow = autoShow_;
  return S_OK;
}

HRESULT ControlWindow::put_WindowState(long state) {
  ShowWindow(window_, state);
  return S_OK;
}

HRESULT ControlWindow::get_WindowState(long* state) {
  if (!state) return E_POINTER;
  *state = IsIconic(window_)          ? SW_MINIMIZE
           : IsZoomed(window_)        ? SW_MAXIMIZE
           : IsWindowVisible(window_) ? SW_SHOW
                                      : SW_HIDE;
  return S_OK;
}

HRESULT ControlWindow::put_BackgroundPalette(long on) {
  backgroundPalette_ = on ? OATRUE : OAFALSE;
  return S_OK;
}

HRESULT ControlWindow::get_BackgroundPalette(long* on) {
  if (!on) return E_POINTER;
  *on = backgroundPalette_;
  return S_OK;
}

HRESULT ControlWindow::put_Visible(long visible) {
  ShowWindow(window_, visible ? SW_SHOWNORMAL : SW_HIDE);
  return S_OK;
}

HRESULT ControlWindow::get_Visible(long* visible) {
  if (!visible) return E_POINTER;
  *visible = IsWindowVisible(window_) ? OATRUE : OAFALSE;
  return S_OK;
}

// In the owner's client coordinates, or the screen's.
RECT ControlWindow::PlaceInOwner() const {
  RECT place = {};
  GetWindowRect(window_, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

HRESULT ControlWindow::PlaceWindow(const RECT& place) {
  const BOOL moved = SetWindowPos(window_, nullptr, place.left, place.top, Width(place),
                                  Height(place), SWP_NOZORDER | SWP_NOACTIVATE);
  return moved ? S_OK : E_FAIL;
}

HRESULT ControlWindow::put_Left(long left) {
  RECT place = PlaceInOwner();
  OffsetRect(&place, left - place.left, 0);
  return PlaceWindow(place);
}

HRESULT ControlWindow::get_Left(long* left) {
  if (!left) return E_POINTER;
  *left = PlaceInOwner().left;
  return S_OK;
}

HRESULT ControlWindow::put_Width(long width) {
  RECT place = PlaceInOwner();
  place.right = place.left + width;
  return PlaceWindow(place);
}

HRESULT ControlWindow::get_Width(long* width) {
  if (!width) return E_POINTER;
  *width = Width(PlaceInOwner());
  return S_OK;
}

HRESULT ControlWindow::put_Top(long top) {
  RECT place = PlaceInOwner();
  OffsetRect(&place, 0, top - place.top);
  return PlaceWindow(place);
}

HRESULT ControlWindow::get_Top(long* top) {
  if (!top) return E_POINTER;
  *top = PlaceInOwner().top;
  return S_OK;
}

HRESULT ControlWindow::put_Height(long height) {
  RECT place = PlaceInOwner();
  place.bottom = place.top + height;
  return PlaceWindow(place);
}

HRESULT ControlWindow::get_Height(long* height) {
  if (!height) return E_POINTER;
  *height = Height(PlaceInOwner());
  return S_OK;
}

// A window with an owner becomes its child; without one it is a window of its own again.
HRESULT ControlWindow::put_Owner(OAHWND owner) {
  const HWND parent = reinterpret_cast<HWND>(owner);
  LONG style = GetWindowLongW(window_, GWL_STYLE);
  style = parent ? (style & ~WS_POPUP) | WS_CHILD : (style & ~WS_CHILD);
  SetWindowLongW(window_, GWL_STYLE, style);
  SetParent(window_, parent);
  ownerWindow_ = parent;
  return S_OK;
}

HRESULT ControlWindow::get_Owner(OAHWND* owner) {
  if (!owner) return E_POINTER;
  *owner = reinterpret_cast<OAHWND>(HWND{ownerWindow_});
  return S_OK;
}

HRESULT ControlWindow::put_MessageDrain(OAHWND drain) {
  drain_ = reinterpret_cast<HWND>(drain);
  return S_OK;
}

HRESULT ControlWindow::get_MessageDrain(OAHWND* drain) {
  if (!drain) return E_POINTER;
  *drain = reinterpret_cast<OAHWND>(HWND{drain_});
  return S_OK;
}

HRESULT ControlWindow::get_BorderColor(long* colour) {
  if (!colour) return E_POINTER;
  *colour = borderColour_;
  return S_OK;
}

HRESULT ControlWindow::put_BorderColor(long colour) {
  borderColour_ = colour;
  return S_OK;
}

// The graph offers full screen through a renderer made for it.
HRESULT ControlWindow::get_FullScreenMode(long* on) {
  if (!on) return E_POINTER;
  *on = OAFALSE;
  return E_NOTIMPL;
}

HRESULT ControlWindow::put_FullScreenMode(long) { return E_NOTIMPL; }

HRESULT ControlWindow::SetWindowForeground(long focus) {
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (focus) SetForegroundWindow(window_);
  return S_OK;
}

// The owner passes on what a child window does not hear about itself.
HRESULT ControlWindow::NotifyOwnerMessage(OAHWND, long message, LONG_PTR wParam, LONG_PTR lParam) {
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_PALETTECHANGED:
    case WM_PALETTEISCHANGING:
    case WM_QUERYNEWPALETTE:
    case WM_DEVMODECHANGE:
    case WM_DISPLAYCHANGE:
    case WM_ACTIVATEAPP:
      PostMessageW(window_, message, wParam, lParam);
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT ControlWindow::SetWindowPosition(long left, long top, long width, long height) {
  return PlaceWindow({left, top, left + width, top + height});
}

HRESULT ControlWindow::GetWindowPosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  const RECT place = PlaceInOwner();
  *left = place.left;
  *top = place.top;
  *width = Width(place);
  *height = Height(place);
  return S_OK;
}

// The window shows no picture, so no size is better than another.
HRESULT ControlWindow::GetMinIdealImageSize(long* width, long* height) {
  if (!width || !height) return E_POINTER;
  *width = *height = 0;
  return S_FALSE;
}

HRESULT ControlWindow::GetMaxIdealImageSize(long* width, long* height) {
  return GetMinIdealImageSize(width, height);
}

HRESULT ControlWindow::GetRestorePosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window_, &placement)) return E_FAIL;
  const RECT& place = placement.rcNormalPosition;
  *left = place.left;
  *top = place.top;
  *width = Width(place);
  *height = Height(place);
  return S_OK;
}

HRESULT ControlWindow::HideCursor(long hide) {
  cursorHidden_ = hide != 0;
  return S_OK;
}

HRESULT ControlWindow::IsCursorHidden(long* hidden) {
  if (!hidden) return E_POINTER;
  *hidden = cursorHidden_ ? OATRUE : OAFALSE;
  return S_OK;
}

}  // namespace DirectShow
