// A renderer's window, as the graph's IVideoWindow shows it to an application.
#pragma once

#include <windows.h>

#include <atomic>

#include "frame/base/event.h"
#include "platform/directshow/interfaces.h"
#include "platform/owned.h"

namespace DirectShow {

// Runs its window on a thread of its own, so that the window answers whatever thread the graph is
// driven from. A subclass calls PrepareWindow at the end of its constructor and DoneWithWindow at
// the start of its destructor; in between, the window procedure calls the virtual operations on the
// window's thread. The IUnknown operations are those of `owner`, the filter.
class ControlWindow : public IVideoWindow {
 public:
  explicit ControlWindow(IUnknown* owner) : owner_(owner) {}
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;
  virtual ~ControlWindow() { DoneWithWindow(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return owner_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override;

  HRESULT STDMETHODCALLTYPE put_Caption(BSTR caption) override;
  HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE put_WindowStyle(long style) override;
  HRESULT STDMETHODCALLTYPE get_WindowStyle(long* style) override;
  HRESULT STDMETHODCALLTYPE put_WindowStyleEx(long style) override;
  HRESULT STDMETHODCALLTYPE get_WindowStyleEx(long* style) override;
  HRESULT STDMETHODCALLTYPE put_AutoShow(long autoShow) override;
  HRESULT STDMETHODCALLTYPE get_AutoShow(long* autoShow) override;
  HRESULT STDMETHODCALLTYPE put_WindowState(long state) override;
  HRESULT STDMETHODCALLTYPE get_WindowState(long* state) override;
  HRESULT STDMETHODCALLTYPE put_BackgroundPalette(long on) override;
  HRESULT STDMETHODCALLTYPE get_BackgroundPalette(long* on) override;
  HRESULT STDMETHODCALLTYPE put_Visible(long visible) override;
  HRESULT STDMETHODCALLTYPE get_Visible(long* visible) override;
  HRESULT STDMETHODCALLTYPE put_Left(long left) override;
  HRESULT STDMETHODCALLTYPE get_Left(long* left) override;
  HRESULT STDMETHODCALLTYPE put_Width(long width) override;
  HRESULT STDMETHODCALLTYPE get_Width(long* width) override;
  HRESULT STDMETHODCALLTYPE put_Top(long top) override;
  HRESULT STDMETHODCALLTYPE get_Top(long* top) override;
  HRESULT STDMETHODCALLTYPE put_Height(long height) override;
  HRESULT STDMETHODCALLTYPE get_Height(long* height) override;
  HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) override;
  HRESULT STDMETHODCALLTYPE get_Owner(OAHWND* owner) override;
  HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) override;
  HRESULT STDMETHODCALLTYPE get_MessageDrain(OAHWND* drain) override;
  HRESULT STDMETHODCALLTYPE get_BorderColor(long* colour) override;
  HRESULT STDMETHODCALLTYPE put_BorderColor(long colour) override;
  HRESULT STDMETHODCALLTYPE get_FullScreenMode(long* on) override;
  HRESULT STDMETHODCALLTYPE put_FullScreenMode(long on) override;
  HRESULT STDMETHODCALLTYPE SetWindowForeground(long focus) override;
  HRESULT STDMETHODCALLTYPE NotifyOwnerMessage(OAHWND window, long message, LONG_PTR wParam,
                                               LONG_PTR lParam) override;
  HRESULT STDMETHODCALLTYPE SetWindowPosition(long left, long top, long width,
                                              long height) override;
  HRESULT STDMETHODCALLTYPE GetWindowPosition(long* left, long* top, long* width,
                                              long* height) override;
  HRESULT STDMETHODCALLTYPE GetMinIdealImageSize(long* width, long* height) override;
  HRESULT STDMETHODCALLTYPE GetMaxIdealImageSize(long* width, long* height) override;
  HRESULT STDMETHODCALLTYPE GetRestorePosition(long* left, long* top, long* width,
                                               long* height) override;
  HRESULT STDMETHODCALLTYPE HideCursor(long hide) override;
  HRESULT STDMETHODCALLTYPE IsCursorHidden(long* hidden) override;

  // Null until PrepareWindow has succeeded.
  HWND Window() const { return window_; }
  HWND MessageDrain() const { return drain_; }
  // Shows the window when the application left AutoShow on. For the renderer, on leaving Stopped.
  void AutoShowWindow();

  // The window's class name and its styles; null when a pointer is null.
  virtual const wchar_t* GetClassWindowStyles(DWORD* classStyles, DWORD* windowStyles,
                                              DWORD* extendedStyles) = 0;
  // WM_CLOSE. By default the window hides: only the graph may end it.
  virtual BOOL OnClose();
  // True when the message was handled before the window procedure saw it.
  virtual bool PossiblyEatMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Every message that PossiblyEatMessage and OnClose leave.
  virtual LRESULT OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Creates the window; E_FAIL when it cannot.
  HRESULT PrepareWindow();
  // Destroys the window and ends its thread. Nothing happens a second time.
  void DoneWithWindow();

  // Passes keyboard and mouse messages to `drain`, when there is one. True when passed.
  static bool PassToDrain(HWND drain, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static DWORD WINAPI WindowThread(void* self);
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HRESULT PlaceWindow(const RECT& place);
  RECT PlaceInOwner() const;

  IUnknown* const owner_;
  OwnedHandle thread_;
  std::atomic<HWND> window_ = nullptr;
  DWORD threadId_ = 0;
  DWORD classStyles_ = 0;
  DWORD windowStyles_ = 0;
  DWORD extendedStyles_ = 0;
  const wchar_t* className_ = nullptr;
  YBASELIB::YEvent created_;

  std::atomic<HWND> drain_ = nullptr;
  std::atomic<HWND> ownerWindow_ = nullptr;
  std::atomic<long> autoShow_ = OATRUE;
  std::atomic<long> backgroundPalette_ = OAFALSE;
  std::atomic<long> borderColour_ = 0;
  std::atomic<bool> cursorHidden_ = false;
};

}  // namespace DirectShow
