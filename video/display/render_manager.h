#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <new>
#include <type_traits>

#include "frame/base/lock.h"
#include "video/display/render_records.h"

namespace YVideo {

// A set of renderers, addressed by handles that count from 1 and are never reused. Its operations
// run one at a time, under a lock that is taken before any lock of a renderer. Those that take a
// handle return false when it is not in use.
template <typename Renderer>
class RenderManager {
 public:
  virtual ~RenderManager() = default;

  // 0 when there is no memory. A renderer that could not start keeps its handle and shows nothing.
  int CreateRender(HWND window, const RenderNotify* notify) try {
    YBASELIB::YAutoLock guard(&lock_);
    Renderer& renderer = renders_[nextHandle_];
    const int handle = nextHandle_++;
    ++renderCount_;
    StartRender(renderer, handle, window, notify);
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  }

  // True also when the handle is not in use. A renderer stops when it is destroyed.
  bool DestroyRender(int handle) {
    YBASELIB::YAutoLock guard(&lock_);
    renderCount_ -= static_cast<int>(renders_.erase(handle));
    return true;
  }

  virtual void DestroyAllRenders() {
    YBASELIB::YAutoLock guard(&lock_);
    while (!renders_.empty()) DestroyRender(renders_.begin()->first);
  }

  int GetRenderCount() const { return renderCount_; }

  bool EnableRender(int handle, int flag) { return Call(handle, &Renderer::EnableRender, flag); }
  bool SetDisplayRect(int handle, const RECT* rect) {
    return Call(handle, &Renderer::SetDisplayRect, rect);
  }
  bool GetDestRect(int handle, RECT* out) { return Call(handle, &Renderer::GetDestRect, out); }
  bool SetAspectMode(int handle, int mode) { return Call(handle, &Renderer::SetAspectMode, mode); }
  void ChangeWindow(int handle, HWND window) { Call(handle, &Renderer::ChangeWindow, window); }

  bool SetText(int handle, const wchar_t* text) { return Call(handle, &Renderer::SetText, text); }
  bool SetTextEx(int handle, const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                 int y) {
    return Call(handle, &Renderer::SetTextEx, text, colour, sizeNum, sizeDen, x, y);
  }
  bool SetTextById(int handle, int id, const wchar_t* text, COLORREF colour, int sizeNum,
                   int sizeDen, int x, int y) {
    return Call(handle, &Renderer::SetTextById, id, text, colour, sizeNum, sizeDen, x, y);
  }

  bool Snapshot(int handle, const wchar_t* path) { return Call(handle, &Renderer::Snapshot, path); }
  bool GetVideoInfo(int handle, VideoRenderInfo* out) {
    return Call(handle, &Renderer::GetVideoInfo, out);
  }
  bool Redraw(int handle) { return Call(handle, &Renderer::Redraw); }
  void SetRawDataCallback(int handle, void* user, RenderRawDataCallback callback) {
    Call(handle, &Renderer::SetRawDataCallback, user, callback);
  }

 protected:
  // Called under the lock.
  virtual void StartRender(Renderer& renderer, int handle, HWND window,
                           const RenderNotify* notify) = 0;

  // The result of the renderer's operation, or true when it has none.
  template <typename Operation, typename... Arguments>
  bool Call(int handle, Operation operation, Arguments... arguments) {
    YBASELIB::YAutoLock guard(&lock_);
    const auto found = renders_.find(handle);
    if (found == renders_.end()) return false;
    if constexpr (std::is_void_v<std::invoke_result_t<Operation, Renderer&, Arguments...>>) {
      std::invoke(operation, found->second, arguments...);
      return true;
    } else {
      return std::invoke(operation, found->second, arguments...);
    }
  }

  YBASELIB::YLock lock_;
  std::map<int, Renderer> renders_;

 private:
  int nextHandle_ = 1;
  std::atomic<int> renderCount_ = 0;
};

}  // namespace YVideo
