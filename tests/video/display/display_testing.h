// What the display tests share.
#pragma once

#include <windows.h>

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "frame/base/lock.h"
#include "tests/support/test_picture.h"
#include "tests/support/test_window.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"
#include "video/display/placement.h"
#include "video/display/video_display.h"

inline std::array<LONG, 4> Sides(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

inline std::array<uint32_t, 5> Fields(const YVideo::VideoRenderInfo& info) {
  return {info.frameRate, info.bitRate, info.codecId, info.width, info.height};
}

inline int TimesLogged(const std::wstring& piece) { return VideoLibrary::Log().TimesLogged(piece); }

// Waits until `place` in the window shows the test picture, upright and in its colours.
inline testing::AssertionResult ShowsTestPicture(const TestWindow& window, const RECT& place) {
  std::string wrong;
  WaitUntil([&] {
    const ScreenPicture screen = window.Read();
    wrong = WrongCorners(YVideo::Width(place), YVideo::Height(place), [&](int x, int y) {
      const COLORREF colour = screen.At(place.left + x, place.top + y);
      return TestColor{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    });
    return wrong.empty();
  });
  return wrong.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << wrong;
}

inline testing::AssertionResult ShowsTestPicture(const TestWindow& window) {
  RECT client = {};
  GetClientRect(window.Handle(), &client);
  return ShowsTestPicture(window, client);
}

// Keeps what a renderer's raw-frame callback and its notification function receive. Thread-safe.
class RendererSpy {
 public:
  struct Frame {
    BITMAPINFOHEADER format;
    std::vector<uint8_t> bytes;
  };
  // The message, the event, the handle and the reserved argument.
  using Event = std::array<UINT, 4>;
  static constexpr UINT kMessage = WM_APP + 7;

  static void __cdecl OnFrame(void* user, const BITMAPINFOHEADER* format, const uint8_t* frame,
                              uint32_t length) {
    auto* const spy = static_cast<RendererSpy*>(user);
    YBASELIB::YAutoLock guard(&spy->lock_);
    spy->frames_.push_back({*format, {frame, frame + length}});
  }

  [[nodiscard]] YBASELIB::YAutoLock HoldUpCallbacks() { return YBASELIB::YAutoLock(&lock_); }

  size_t FrameCount() {
    YBASELIB::YAutoLock guard(&lock_);
    return frames_.size();
  }
  Frame FrameAt(size_t index) {
    YBASELIB::YAutoLock guard(&lock_);
    return frames_.at(index);
  }
  [[nodiscard]] bool WaitForFrames(size_t count) {
    return WaitUntil([&] { return FrameCount() >= count; });
  }
  std::vector<Event> Events() {
    YBASELIB::YAutoLock guard(&lock_);
    return events_;
  }

  const YVideo::RenderNotify notify = {YVideo::kNotifyByFunction, reinterpret_cast<void*>(OnEvent),
                                       kMessage, reinterpret_cast<DWORD_PTR>(this)};

 private:
  static void WINAPI OnEvent(UINT message, UINT event, UINT handle, UINT reserved, DWORD_PTR user) {
    auto* const spy = reinterpret_cast<RendererSpy*>(user);
    YBASELIB::YAutoLock guard(&spy->lock_);
    spy->events_.push_back({message, event, handle, reserved});
  }

  YBASELIB::YLock lock_;
  std::vector<Frame> frames_;
  std::vector<Event> events_;
};
