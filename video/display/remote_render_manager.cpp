// The remote render manager, and its flat entries.

#include <new>

#include "video/display/render_manager.h"
#include "video/display/video_display.h"
#include "video/display/video_render_dec.h"

namespace YVideo {

// No render thread takes the manager's lock, so one can be joined while that is held.
class CYVideoRenderManager final : public RenderManager<CVideoRenderDec> {
 public:
  // The renderers must go before the pool does.
  ~CYVideoRenderManager() override { DestroyAllRenders(); }

  void DestroyAllRenders() override {
    // Held to the end, or another thread's new renderer could have packets in the pool already.
    YBASELIB::YAutoLock guard(&lock_);
    RenderManager::DestroyAllRenders();
    packetPool_.FreeAll();
  }

  bool InputPacket(int handle, const uint8_t* packet, uint32_t length) {
    return Call(handle, &CVideoRenderDec::InputPacket, packet, length);
  }

  bool SetPlaySyncTime(int handle, IPlaySyncTime* clock) {
    return Call(handle, &CVideoRenderDec::SetPlaySyncTime, clock);
  }

  bool GetLastKeyFrame(int handle, uint8_t* buffer, int* length) {
    return Call(handle, &CVideoRenderDec::GetLastKeyFrame, buffer, length);
  }

 private:
  static constexpr uint32_t kPoolGrowCount = 5;

  void StartRender(CVideoRenderDec& renderer, int handle, HWND window,
                   const RenderNotify* notify) override {
    renderer.Start(handle, window, notify, &packetPool_);
  }

  PacketPool packetPool_{kPoolGrowCount};
};

CYVideoRenderManager* YVideoRenderManager_Create() {
  return new (std::nothrow) CYVideoRenderManager;
}

void YVideoRenderManager_Destroy(CYVideoRenderManager* manager) { delete manager; }

int YVideoRenderManager_CreateRender(CYVideoRenderManager* manager, HWND window,
                                     const RenderNotify* notify) {
  return manager ? manager->CreateRender(window, notify) : 0;
}

int YVideoRenderManager_DestroyRender(CYVideoRenderManager* manager, int renderer) {
  return manager && manager->DestroyRender(renderer);
}

void YVideoRenderManager_DestroyAllRenders(CYVideoRenderManager* manager) {
  if (manager) manager->DestroyAllRenders();
}

int YVideoRenderManager_GetRenderCount(CYVideoRenderManager* manager) {
  return manager ? manager->GetRenderCount() : 0;
}

int YVideoRenderManager_SetPlaySyncTime(CYVideoRenderManager* manager, int renderer,
                                        IPlaySyncTime* clock) {
  return manager && manager->SetPlaySyncTime(renderer, clock);
}

int YVideoRenderManager_InputPacket(CYVideoRenderManager* manager, int renderer,
                                    const uint8_t* packet, uint32_t length) {
  return manager && manager->InputPacket(renderer, packet, length);
}

int YVideoRenderManager_GetLastKeyFrame(CYVideoRenderManager* manager, int renderer,
                                        uint8_t* buffer, int* length) {
  return manager && manager->GetLastKeyFrame(renderer, buffer, length);
}

int YVideoRenderManager_EnableRender(CYVideoRenderManager* manager, int renderer, int flag) {
  return manager && manager->EnableRender(renderer, flag);
}

int YVideoRenderManager_SetDisplayRect(CYVideoRenderManager* manager, int renderer,
                                       const RECT* rect) {
  return manager && manager->SetDisplayRect(renderer, rect);
}

int YVideoRenderManager_GetDestRect(CYVideoRenderManager* manager, int renderer, RECT* out) {
  return manager && manager->GetDestRect(renderer, out);
}

int YVideoRenderManager_SetAspectMode(CYVideoRenderManager* manager, int renderer, int mode) {
  return manager && manager->SetAspectMode(renderer, mode);
}

void YVideoRenderManager_ChangeWindow(CYVideoRenderManager* manager, int renderer, HWND window) {
  if (manager) manager->ChangeWindow(renderer, window);
}

int YVideoRenderManager_SetText(CYVideoRenderManager* manager, int renderer, const wchar_t* text) {
  return manager && manager->SetText(renderer, text);
}

int YVideoRenderManager_SetTextEx(CYVideoRenderManager* manager, int renderer, const wchar_t* text,
                                  COLORREF colour, int sizeNum, int sizeDen, int x, int y) {
  return manager && manager->SetTextEx(renderer, text, colour, sizeNum, sizeDen, x, y);
}

int YVideoRenderManager_SetTextById(CYVideoRenderManager* manager, int renderer, int id,
                                    const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen,
                                    int x, int y) {
  return manager && manager->SetTextById(renderer, id, text, colour, sizeNum, sizeDen, x, y);
}

int YVideoRenderManager_Snapshot(CYVideoRenderManager* manager, int renderer, const wchar_t* path) {
  return manager && manager->Snapshot(renderer, path);
}

int YVideoRenderManager_GetVideoInfo(CYVideoRenderManager* manager, int renderer,
                                     VideoRenderInfo* out) {
  return manager && manager->GetVideoInfo(renderer, out);
}

int YVideoRenderManager_Redraw(CYVideoRenderManager* manager, int renderer) {
  return manager && manager->Redraw(renderer);
}

void YVideoRenderManager_SetRawDataCallback(CYVideoRenderManager* manager, int renderer, void* user,
                                            RenderRawDataCallback callback) {
  if (manager) manager->SetRawDataCallback(renderer, user, callback);
}

}  // namespace YVideo
