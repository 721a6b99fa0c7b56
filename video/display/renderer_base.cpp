#include "video/display/renderer_base.h"

namespace YVideo {

using YBASELIB::YAutoLock;

void RendererBase::SetDisplayRect(const RECT* rect) {
  if (!rect) return;
  RECT widened = *rect;
  if (widened.right == widened.left) ++widened.right;
  if (widened.bottom == widened.top) ++widened.bottom;
  YAutoLock guard(&lock_);
  render_.SetDisplayRect(&widened);
}

void RendererBase::GetDestRect(RECT* out) {
  YAutoLock guard(&lock_);
  render_.GetDestRect(out);
}

void RendererBase::SetAspectMode(int mode) {
  YAutoLock guard(&lock_);
  render_.SetAspectMode(mode);
}

void RendererBase::ChangeWindow(HWND window) {
  YAutoLock guard(&lock_);
  render_.ChangeWindow(window);
}

void RendererBase::SetText(const wchar_t* text) {
  textWriter_.SetText(text);
  OnTextsChanged();
}

void RendererBase::SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                             int y) {
  textWriter_.SetTextEx(text, colour, sizeNum, sizeDen, x, y);
  OnTextsChanged();
}

void RendererBase::SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum,
                               int sizeDen, int x, int y) {
  textWriter_.SetTextById(id, text, colour, sizeNum, sizeDen, x, y);
  OnTextsChanged();
}

void RendererBase::SetRawDataCallback(void* user, RenderRawDataCallback callback) {
  YAutoLock guard(&rawCallbackLock_);
  rawCallback_ = {callback, user};
}

bool RendererBase::Attach(int handle, HWND window, const RenderNotify* notify) {
  if (!IsWindow(window)) return false;
  render_.SetWindow(window);
  handle_ = handle;
  notify_ = notify ? *notify : RenderNotify{};
  return true;
}

bool RendererBase::Notify(UINT event, UINT parameter) const {
  if (notify_.mode == kNotifyByMessage) {
    PostMessageW(static_cast<HWND>(notify_.target), notify_.message, event, parameter);
  } else if (notify_.mode == kNotifyByFunction && notify_.target) {
    const auto function = reinterpret_cast<RenderNotifyProc>(notify_.target);
    function(notify_.message, event, parameter, 0, notify_.userValue);
  }
  return true;
}

void RendererBase::CallRawCallback(const BITMAPINFOHEADER& format, const uint8_t* frame) {
  const RawCallback callback = [&] {
    YAutoLock guard(&rawCallbackLock_);
    return rawCallback_;
  }();
  if (callback.function) callback.function(callback.user, &format, frame, format.biSizeImage);
}

void RendererBase::DrawTexts(uint8_t* frame, int lumaStride) {
  const Margins& margins = render_.GetMargins();
  textWriter_.DrawTo(frame, lumaStride, margins.cropX, margins.cropY);
}

}  // namespace YVideo
