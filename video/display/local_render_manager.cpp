// The local render manager, and its flat entries.

#include <new>
#include <optional>

#include "video/display/render_manager.h"
#include "video/display/video_display.h"
#include "video/display/video_render_raw.h"

namespace YVideo {

// Shows one local picture source in any number of windows: each format and each frame is handed to
// every renderer in renders_. The format is also remembered, so that a renderer created later can
// start with it.
class CLocalVideoRenderManager final : public RenderManager<CVideoRenderRaw> {
 public:
  // A format that the renderers refuse is remembered all the same.
  void SetFormat(const BITMAPINFOHEADER* format) {
    // Null leaves both the renderers and the remembered format as they are.
    if (!format) return;
    // One lock covers the loop and the store, so whoever else takes lock_ finds format_ in step
    // with what the renderers were given.
    YBASELIB::YAutoLock guard(&lock_);
    for (auto& [handle, renderer] : renders_) renderer.SetFormat(format);
    format_ = *format;
  }

  void RenderFrame(const uint8_t* frame, uint32_t length) {
    // The lock is held until the last renderer has taken the frame, so a slow one delays the
    // others and every other user of lock_. All of them read the same buffer, one after another.
    YBASELIB::YAutoLock guard(&lock_);
    for (auto& [handle, renderer] : renders_) renderer.RenderFrame(frame, length);
  }

 private:
  void StartRender(CVideoRenderRaw& renderer, int handle, HWND window,
                   const RenderNotify* notify) override {
    // The renderer is started first and then given the remembered format. Before the first
    // SetFormat there is none, and the renderer waits for that call to bring it.
    renderer.Start(handle, window, notify);
    if (format_) renderer.SetFormat(&*format_);
  }

  std::optional<BITMAPINFOHEADER> format_;
};

// Returns null instead of throwing when there is no memory for the object. The entries below
// accept that null and do nothing with it.
CLocalVideoRenderManager* LocalVideoRenderManager_Create() {
  return new (std::nothrow) CLocalVideoRenderManager;
}

// Null is allowed. The pointer must not be used in any entry afterwards.
void LocalVideoRenderManager_Destroy(CLocalVideoRenderManager* manager) { delete manager; }

// With a null manager the result is 0 and no renderer is created.
int LocalVideoRenderManager_CreateRender(CLocalVideoRenderManager* manager, HWND window,
                                         const RenderNotify* notify) {
  return manager ? manager->CreateRender(window, notify) : 0;
}

void LocalVideoRenderManager_DestroyRender(CLocalVideoRenderManager* manager, int renderer) {
  if (manager) manager->DestroyRender(renderer);
}

void LocalVideoRenderManager_DestroyAllRenders(CLocalVideoRenderManager* manager) {
  if (manager) manager->DestroyAllRenders();
}

int LocalVideoRenderManager_GetRenderCount(CLocalVideoRenderManager* manager) {
  return manager ? manager->GetRenderCount() : 0;
}

// Reaches the renderers that exist now and, through the remembered format, those created later.
// Frames carry no format of their own, so it should be set before the frames that use it.
void LocalVideoRenderManager_SetFormat(CLocalVideoRenderManager* manager,
                                       const BITMAPINFOHEADER* format) {
  if (manager) manager->SetFormat(format);
}

// The data is passed on by pointer and not copied here, so it must stay valid until the call
// returns.
void LocalVideoRenderManager_RenderFrame(CLocalVideoRenderManager* manager, const uint8_t* data,
                                         uint32_t length) {
  if (manager) manager->RenderFrame(data, length);
}

// The && turns the manager's answer into exactly 0 or 1, and a null manager into 0. The entries
// below that return int work the same way, so a caller can't tell a missing manager from a
// refusal.
int LocalVideoRenderManager_EnableRender(CLocalVideoRenderManager* manager, int renderer,
                                         int flag) {
  return manager && manager->EnableRender(renderer, flag);
}

int LocalVideoRenderManager_SetDisplayRect(CLocalVideoRenderManager* manager, int renderer,
                                           const RECT* rect) {
  return manager && manager->SetDisplayRect(renderer, rect);
}

// With a null manager `out` is not written, so the result has to be tested before the rectangle is
// read.
int LocalVideoRenderManager_GetDestRect(CLocalVideoRenderManager* manager, int renderer,
                                        RECT* out) {
  return manager && manager->GetDestRect(renderer, out);
}

int LocalVideoRenderManager_SetAspectMode(CLocalVideoRenderManager* manager, int renderer,
                                          int mode) {
  return manager && manager->SetAspectMode(renderer, mode);
}

// There is no result, so a call with a null manager goes unnoticed.
void LocalVideoRenderManager_ChangeWindow(CLocalVideoRenderManager* manager, int renderer,
                                          HWND window) {
  if (manager) manager->ChangeWindow(renderer, window);
}

int LocalVideoRenderManager_SetText(CLocalVideoRenderManager* manager, int renderer,
                                    const wchar_t* text) {
  return manager && manager->SetText(renderer, text);
}

int LocalVideoRenderManager_SetTextEx(CLocalVideoRenderManager* manager, int renderer,
                                      const wchar_t* text, COLORREF colour, int sizeNum,
                                      int sizeDen, int x, int y) {
  return manager && manager->SetTextEx(renderer, text, colour, sizeNum, sizeDen, x, y);
}

// Differs from SetTextEx by the id, which comes right after the renderer; the remaining arguments
// keep their order.
int LocalVideoRenderManager_SetTextById(CLocalVideoRenderManager* manager, int renderer, int id,
                                        const wchar_t* text, COLORREF colour, int sizeNum,
                                        int sizeDen, int x, int y) {
  return manager && manager->SetTextById(renderer, id, text, colour, sizeNum, sizeDen, x, y);
}

int LocalVideoRenderManager_Snapshot(CLocalVideoRenderManager* manager, int renderer,
                                     const wchar_t* path) {
  return manager && manager->Snapshot(renderer, path);
}

// As with GetDestRect, `out` stays untouched when the manager is null.
int LocalVideoRenderManager_GetVideoInfo(CLocalVideoRenderManager* manager, int renderer,
                                         VideoRenderInfo* out) {
  return manager && manager->GetVideoInfo(renderer, out);
}

int LocalVideoRenderManager_Redraw(CLocalVideoRenderManager* manager, int renderer) {
  return manager && manager->Redraw(renderer);
}

// Both `user` and the callback are only handed on to the manager. With a null manager nothing is
// registered, and the caller isn't told.
void LocalVideoRenderManager_SetRawDataCallback(CLocalVideoRenderManager* manager, int renderer,
                                                void* user, RenderRawDataCallback callback) {
  if (manager) manager->SetRawDataCallback(renderer, user, callback);
}

}  // namespace YVideo
