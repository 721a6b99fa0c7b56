/*
 * A DirectShow video renderer that hands its samples to a callback and draws nothing itself. The
 * application sets a callback and, if it likes, a wanted type through the sample-grabber
 * interface; CheckMediaType then turns down connections that do not fit, and DoRenderSample passes
 * each sample on. The wanted type and the connected type share one member, so a connection
 * replaces the wish. That type and the callback have separate locks. The control window is there
 * to answer the video-window interface.
 */
#include "video/capture/video_render_capture.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "image/image_library.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using DirectShow::MediaType;
using YBASELIB::YAutoLock;

constexpr DWORD kClassStyles = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT;
constexpr DWORD kWindowStyles = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// Formats described by a VIDEOINFOHEADER2 are turned down, as they carry another format type.
bool IsVideoInfo(const AM_MEDIA_TYPE& type) {
  return type.majortype == MEDIATYPE_Video && type.formattype == FORMAT_VideoInfo;
}

// A side of 0 in the accepted type takes any size.
bool FitsAccepted(const BITMAPINFOHEADER& offered, const AM_MEDIA_TYPE& accepted) {
  const VIDEOINFOHEADER* const info = DirectShow::VideoInfoOf(accepted);
  // Without a video header in the accepted type there is no limit on the size.
  if (!info) return true;
  const BITMAPINFOHEADER& wanted = info->bmiHeader;
  // The offered sign is ignored: with 1280 x 720 accepted, an offer of 1280 x -720 fits too.
  if (wanted.biHeight != 0 && wanted.biHeight != std::abs(offered.biHeight)) return false;
  return wanted.biWidth == 0 || wanted.biWidth == std::abs(offered.biWidth);
}

}  // namespace

CRenderCaptureWindow::CRenderCaptureWindow(IUnknown* owner, HRESULT* result)
    : ControlWindow(owner) {
  const HRESULT prepared = PrepareWindow();
  // Written only on failure, so that success cannot hide an error already stored there.
  if (result && FAILED(prepared)) *result = prepared;
}

const wchar_t* CRenderCaptureWindow::GetClassWindowStyles(DWORD* classStyles, DWORD* windowStyles,
                                                          DWORD* extendedStyles) {
  if (!classStyles || !windowStyles || !extendedStyles) return nullptr;
  *classStyles = kClassStyles;
  *windowStyles = kWindowStyles;
  *extendedStyles = 0;
  return L"TextRendererBaseClass";
}

BOOL CRenderCaptureWindow::OnClose() {
  ControlWindow::OnClose();
  return TRUE;
}

bool CRenderCaptureWindow::PossiblyEatMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PassToDrain(MessageDrain(), message, wParam, lParam);
}

LRESULT CRenderCaptureWindow::OnReceiveMessage(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return ControlWindow::OnReceiveMessage(window, message, wParam, lParam);
}

IUnknown* CVideoRenderCapture::CreateInstance(IUnknown* outer, HRESULT* result) try {
  HRESULT created = S_OK;
  auto* const filter = new CVideoRenderCapture(nullptr, outer, &created);
  // The filter is returned even when its construction reported an error, so the caller has to look
  // at the result and not just at the pointer.
  if (result) *result = created;
  return filter->NonDelegatingUnknown();
} catch (const std::bad_alloc&) {
  // A C++ exception must not cross a COM boundary, so it becomes a result code.
  if (result) *result = E_OUTOFMEMORY;
  return nullptr;
}

CVideoRenderCapture::CVideoRenderCapture(const wchar_t* name, IUnknown* outer, HRESULT* result)
    : WithInterfaces(CLSID_VideoRenderCapture, outer),
      name_(name ? name : L""),
      controlWindow_(static_cast<IBaseFilter*>(this), result) {}

CVideoRenderCapture::~CVideoRenderCapture() = default;

HRESULT CVideoRenderCapture::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  return WithInterfaces::NonDelegatingQueryInterface(iid, object);
}

void* CVideoRenderCapture::FindInterface(REFIID iid) {
  if (iid == IID_ISampleGrabber) return static_cast<ISampleGrabber*>(this);
  if (iid == IID_IVideoWindow) return static_cast<IVideoWindow*>(&controlWindow_);
  // The window answers only the video-window interface.
  if (iid == IID_IBasicVideo) return nullptr;
  return VideoRenderer::FindInterface(iid);
}

HRESULT CVideoRenderCapture::OnStart() {
  controlWindow_.AutoShowWindow();
  return S_OK;
}

HRESULT CVideoRenderCapture::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (!IsVideoInfo(*type)) return E_INVALIDARG;
  const VIDEOINFOHEADER* const info = DirectShow::VideoInfoOf(*type);
  if (!info) return E_FAIL;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  VideoLog(
      L"CVideoRenderCapture::CheckMediaType,width = %d,height = %d,bitcount = %d,"
      L"compression = %u.\n",
      header.biWidth, header.biHeight, static_cast<int>(header.biBitCount), header.biCompression);
  {
    // Held for the comparison alone. The renderer's SetMediaType calls this method before it takes
    // the same lock.
    YAutoLock guard(&typeLock_);
    if (!FitsAccepted(header, acceptedType_)) return E_INVALIDARG;
  }
  return YImageFilter::ImgFormat_IsSupported(&header) ? S_OK : E_INVALIDARG;
}

// Called with the type of a connection. Storing it makes GetConnectedMediaType return it, and
// later offers have to match its size.
HRESULT CVideoRenderCapture::SetMediaType(const MediaType* type) {
  if (!type) return E_POINTER;
  const HRESULT checked = CheckMediaType(type);
  if (FAILED(checked)) return checked;
  YAutoLock guard(&typeLock_);
  acceptedType_ = *type;
  return checked;
}

void CVideoRenderCapture::OnReceiveFirstSample(IMediaSample* sample) { DoRenderSample(sample); }

HRESULT CVideoRenderCapture::DoRenderSample(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  ComPtr<ISampleGrabberCB> callback;
  LONG method = DirectShow::kCallSampleCB;
  {
    // The callback is copied under the lock and called outside it, so it may call SetCallback
    // itself. The copied ComPtr holds a reference, which keeps the object alive if another thread
    // replaces it meanwhile.
    YAutoLock guard(&callbackLock_);
    callback = callback_;
    method = callbackMethod_;
  }
  // Without a callback the sample is consumed and the stream goes on.
  if (!callback) return S_OK;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // A sample without a time is shown at 0.
  if (FAILED(sample->GetTime(&start, &stop))) start = 0;
  // A REFERENCE_TIME counts units of 100 ns, so 15000000 becomes 1.5.
  const double seconds = DirectShow::ToSeconds(start);
  if (method == DirectShow::kCallSampleCB) {
    // The callback's answer is ignored, so an error there does not stop the stream.
    callback->SampleCB(seconds, sample);
  } else {
    // Reached for every method value other than kCallSampleCB, since SetCallback stores the value
    // unchecked.
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data))) return S_OK;
    callback->BufferCB(seconds, data, sample->GetActualDataLength());
  }
  return S_OK;
}

HRESULT CVideoRenderCapture::SetOneShot(BOOL oneShot) {
  oneShot_ = oneShot;
  return E_NOTIMPL;
}

// The application's wish for the next connection. Unlike the renderer's overload, it tests neither
// the fit with the type accepted so far nor whether the image library supports the format, so it
// can replace an earlier size with another.
HRESULT CVideoRenderCapture::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (!IsVideoInfo(*type)) return E_INVALIDARG;
  YAutoLock guard(&typeLock_);
  return acceptedType_.Set(*type);
}

// Before a connection this returns whatever the application asked for.
HRESULT CVideoRenderCapture::GetConnectedMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  YAutoLock guard(&typeLock_);
  return DirectShow::CopyType(acceptedType_, type);
}

HRESULT CVideoRenderCapture::SetBufferSamples(BOOL) { return E_NOTIMPL; }
HRESULT CVideoRenderCapture::GetCurrentBuffer(LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVideoRenderCapture::GetCurrentSample(IMediaSample**) { return E_NOTIMPL; }

HRESULT CVideoRenderCapture::SetCallback(ISampleGrabberCB* callback, LONG method) {
  // Null is refused, so a callback can be replaced here but not removed.
  if (!callback) return E_POINTER;
  ComPtr<ISampleGrabberCB> previous(callback);
  {
    YAutoLock guard(&callbackLock_);
    // The swap leaves the old callback in `previous`. Callback and method change under one lock,
    // so DoRenderSample never pairs a new callback with the old method.
    std::swap(callback_, previous);
    callbackMethod_ = method;
  }
  // Released outside the lock, since a release may run any code.
  return S_OK;
}

const DirectShow::FactoryTemplate g_Templates[] = {
    {L"Video Renderer Capture", &CLSID_VideoRenderCapture, CVideoRenderCapture::CreateInstance,
     nullptr, nullptr},
};
// Taken from the array, so a new entry is counted without a change here.
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

}  // namespace YVideo
