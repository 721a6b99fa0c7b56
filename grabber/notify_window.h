#pragma once

#include <atomic>
#include <cstdint>

#include "platform/directshow/interfaces.h"

namespace ZaMedia {

// What a filter graph posts to its notify window when it has events.
constexpr UINT WM_GRAPHNOTIFY = 2024;

LRESULT CALLBACK NotifyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One graph's use of a host's window: the window is subclassed, and tells the host when the file
// has ended. Graphs may share a window, and leave it in any order; the last one restores it. The
// window may belong to another thread, and may be destroyed meanwhile.
class NotifyWindow {
 public:
  NotifyWindow() = default;
  NotifyWindow(const NotifyWindow&) = delete;
  NotifyWindow& operator=(const NotifyWindow&) = delete;
  ~NotifyWindow() { Detach(); }

  // False when there is no such window or it cannot be subclassed. The window's property holds
  // `graph`. `events` and `hostMessage` must last until Detach.
  bool Attach(HWND window, void* graph, IMediaEventEx* events,
              const std::atomic<uint32_t>* hostMessage);
  void Detach();

 private:
  friend LRESULT CALLBACK NotifyWndProc(HWND, UINT, WPARAM, LPARAM);

  static NotifyWindow* UserOf(HWND window);
  void DrainEvents();

  HWND window_ = nullptr;  // Null while detached.
  WNDPROC hostProcedure_ = nullptr;
  void* graph_ = nullptr;
  IMediaEventEx* events_ = nullptr;
  const std::atomic<uint32_t>* hostMessage_ = nullptr;
};

}  // namespace ZaMedia
