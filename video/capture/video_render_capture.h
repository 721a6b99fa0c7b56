#pragma once

#include <string>

#include "frame/base/lock.h"
#include "platform/com_ptr.h"
#include "platform/directshow/control_window.h"
#include "platform/directshow/factory_template.h"
#include "platform/directshow/media_type.h"
#include "platform/directshow/video_renderer.h"

namespace YVideo {

inline constexpr CLSID CLSID_VideoRenderCapture = {
    0x94FDDAA8, 0xFAE4, 0x4BF2, {0xBB, 0xDD, 0xB4, 0xDB, 0xE5, 0x76, 0xD0, 0x4E}};

class CVideoRenderCapture;

// The renderer's window, which the graph's video-window interface reaches. It shows nothing.
class CRenderCaptureWindow final : public DirectShow::ControlWindow {
 public:
  // Creates the window at once; `*result` is E_FAIL when it could not.
  CRenderCaptureWindow(IUnknown* owner, HRESULT* result);
  ~CRenderCaptureWindow() override { DoneWithWindow(); }

  const wchar_t* GetClassWindowStyles(DWORD* classStyles, DWORD* windowStyles,
                                      DWORD* extendedStyles) override;
  BOOL OnClose() override;
  bool PossiblyEatMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A video renderer that draws nothing: it takes any uncompressed format that the image library can
// convert and shows every sample to a callback, in the manner of a sample grabber. The callback
// runs on the streaming thread; set the accepted type before the graph runs.
class CVideoRenderCapture final : public WithInterfaces<DirectShow::VideoRenderer, ISampleGrabber> {
 public:
  // The non-delegating unknown with one reference, or null.
  static IUnknown* WINAPI CreateInstance(IUnknown* outer, HRESULT* result);

  // Holds one reference. `result`, which may be null, is E_FAIL when the window failed.
  CVideoRenderCapture(const wchar_t* name, IUnknown* outer, HRESULT* result);
  ~CVideoRenderCapture() override;

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const DirectShow::MediaType* type) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;
  void OnReceiveFirstSample(IMediaSample* sample) override;

  HRESULT STDMETHODCALLTYPE SetOneShot(BOOL oneShot) override;
  HRESULT STDMETHODCALLTYPE SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE SetBufferSamples(BOOL buffer) override;
  HRESULT STDMETHODCALLTYPE GetCurrentBuffer(LONG* size, LONG* buffer) override;
  HRESULT STDMETHODCALLTYPE GetCurrentSample(IMediaSample** sample) override;
  // The callback cannot be removed: null gives E_POINTER. Any thread may replace it at any time.
  HRESULT STDMETHODCALLTYPE SetCallback(ISampleGrabberCB* callback, LONG method) override;

  CRenderCaptureWindow& Window() { return controlWindow_; }

 protected:
  void* FindInterface(REFIID iid) override;
  HRESULT OnStart() override;

 private:
  const std::wstring name_;
  YBASELIB::YLock typeLock_;
  DirectShow::MediaType acceptedType_;
  // The streaming thread calls the callback with a reference of its own, so that it may be
  // replaced while a call runs.
  YBASELIB::YLock callbackLock_;
  ComPtr<ISampleGrabberCB> callback_;
  LONG callbackMethod_ = DirectShow::kCallSampleCB;
  BOOL oneShot_ = FALSE;
  CRenderCaptureWindow controlWindow_;
};

// The module's class-factory table. The module exports no class factory.
extern const DirectShow::FactoryTemplate g_Templates[];
extern const int g_cTemplates;

}  // namespace YVideo
