#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "frame/base/lock.h"
#include "video/display/rate_statistics.h"
#include "video/display/render_records.h"
#include "video/display/video_render.h"
#include "video/display/video_text_writer.h"

namespace YVideo {

// What the local and the remote renderer share: the window, the texts and the owner's callbacks.
// Their manager makes its calls one at a time.
class RendererBase {
 public:
  virtual ~RendererBase() = default;

  void EnableRender(int flag) { renderEnabled_ = flag != 0; }
  // A side of length 0 is taken as 1.
  void SetDisplayRect(const RECT* rect);
  void GetDestRect(RECT* out);
  void SetAspectMode(int mode);
  void ChangeWindow(HWND window);

  void SetText(const wchar_t* text);
  void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x, int y);
  void SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                   int y);

  // Does not wait for a call of the previous callback that is under way.
  void SetRawDataCallback(void* user, RenderRawDataCallback callback);

 protected:
  // False when `window` is none. `notify` may be null.
  bool Attach(int handle, HWND window, const RenderNotify* notify);
  bool Notify(UINT event, UINT parameter) const;
  void CallRawCallback(const BITMAPINFOHEADER& format, const uint8_t* frame);
  // Keeps the texts inside the part of the frame that is shown. Needs the lock.
  void DrawTexts(uint8_t* frame, int lumaStride);
  virtual void OnTextsChanged() {}

  YBASELIB::YLock lock_;
  CVideoRender render_;  // Under the lock.
  CVideoTextWriter textWriter_;
  RateStatistics statistics_;
  std::atomic<bool> renderEnabled_ = true;
  UINT handle_ = 0;
  RenderNotify notify_ = {};

 private:
  struct RawCallback {
    RenderRawDataCallback function = nullptr;
    void* user = nullptr;
  };

  YBASELIB::YLock rawCallbackLock_;  // Keeps the pair together; never held during a call.
  RawCallback rawCallback_;
};

}  // namespace YVideo
