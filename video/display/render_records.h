// What the owner of a render manager and its renderers exchange.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kzmedia/module.h"

namespace YVideo {

// A renderer's format was set or changed, or its statistics were refreshed. The event's parameter
// is the renderer's handle.
constexpr UINT RENDER_EVENT_VIDEO_INFO = 0x1001;

// Runs while the renderer or its manager is locked, on a render thread or on the caller's. It must
// not destroy a renderer. If it calls the manager, or waits for a thread that does, it deadlocks
// with any call that waits for this renderer meanwhile; a posted message has no such risk.
using RenderNotifyProc = void(WINAPI*)(UINT message, UINT event, UINT handle, UINT reserved,
                                       DWORD_PTR userValue);

// Any other mode means no notifications.
enum RenderNotifyMode : uint32_t {
  kNotifyByMessage = 3,   // Posts `message` with the event as WPARAM and the handle as LPARAM.
  kNotifyByFunction = 5,  // Calls a RenderNotifyProc.
};

struct RenderNotify {
  uint32_t mode;
  void* target;  // An HWND or a RenderNotifyProc.
  UINT message;
  DWORD_PTR userValue;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(RenderNotify) == 16);

// The rates are those of the last statistics period, which lasts two seconds or more.
struct VideoRenderInfo {
  uint32_t frameRate;
  uint32_t bitRate;  // Bits per second; 0 for a local renderer.
  uint32_t codecId;  // 0 for a local renderer.
  uint32_t width;
  uint32_t height;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(VideoRenderInfo) == 20);

// Receives every frame before texts are drawn into it, under the same rules as a RenderNotifyProc.
using RenderRawDataCallback = void(__cdecl*)(void* user, const BITMAPINFOHEADER* format,
                                             const uint8_t* frame, uint32_t length);

// What to do when the shapes of the picture and of its place differ by a tenth or more. Any other
// value stretches.
enum AspectMode : int {
  kAspectStretch = 1,
  kAspectCrop = 2,
  kAspectLetterbox = 3,  // The margins are the window's owner's to paint.
};

}  // namespace YVideo
