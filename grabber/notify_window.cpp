#include "grabber/notify_window.h"

#include <algorithm>
#include <vector>

#include "frame/base/lock.h"
#include "kzmedia/media_graber.h"

namespace ZaMedia {
namespace {

using YBASELIB::YAutoLock;

constexpr wchar_t kProperty[] = L"YMediaGraberNotifyWndData";

// Guards the list and the attached objects. Never held while the host's procedure runs.
YBASELIB::YLock g_lock;
std::vector<NotifyWindow*> g_attached;

WNDPROC ReplaceProcedure(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

}  // namespace

NotifyWindow* NotifyWindow::UserOf(HWND window) {
  const auto found = std::ranges::find(g_attached, window, &NotifyWindow::window_);
  return found == g_attached.end() ? nullptr : *found;
}

bool NotifyWindow::Attach(HWND window, void* graph, IMediaEventEx* events,
                          const std::atomic<uint32_t>* hostMessage) {
  YAutoLock guard(&g_lock);
  Detach();
  g_attached.reserve(g_attached.size() + 1);
  if (!IsWindow(window) || !SetPropW(window, kProperty, graph)) return false;

  const NotifyWindow* const other = UserOf(window);
  hostProcedure_ = other ? other->hostProcedure_ : ReplaceProcedure(window, NotifyWndProc);
  if (!hostProcedure_) {
    RemovePropW(window, kProperty);
    return false;
  }
  window_ = window;
  graph_ = graph;
  events_ = events;
  hostMessage_ = hostMessage;
  g_attached.push_back(this);
  return true;
}

void NotifyWindow::Detach() {
  YAutoLock guard(&g_lock);
  if (std::erase(g_attached, this) == 0) return;
  if (const NotifyWindow* const other = UserOf(window_)) {
    SetPropW(window_, kProperty, other->graph_);
  } else {
    ReplaceProcedure(window_, hostProcedure_);
    RemovePropW(window_, kProperty);
  }
  window_ = nullptr;
}

void NotifyWindow::DrainEvents() {
  long code = 0;
  LONG_PTR first = 0;
  LONG_PTR second = 0;
  while (SUCCEEDED(events_->GetEvent(&code, &first, &second, 0))) {
    events_->FreeEventParams(code, first, second);
    if (code == EC_COMPLETE) PostMessageW(window_, *hostMessage_, kMediaNotifyEnded, 0);
  }
}

LRESULT CALLBACK NotifyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC hostProcedure = nullptr;
  {
    YAutoLock guard(&g_lock);
    const NotifyWindow* const user = NotifyWindow::UserOf(window);
    if (!user) return -1;
    hostProcedure = user->hostProcedure_;

    if (message == WM_GRAPHNOTIFY) {
      // The message does not say whose events it announces.
      for (NotifyWindow* each : g_attached) {
        if (each->window_ == window) each->DrainEvents();
      }
    } else if (message == WM_NCDESTROY) {
      // The handle may be given to another window.
      while (NotifyWindow* const each = NotifyWindow::UserOf(window)) each->Detach();
    }
  }
  return CallWindowProcW(hostProcedure, window, message, wParam, lParam);
}

}  // namespace ZaMedia
