#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels of the screen, top row first.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<RGBQUAD> pixels;

  COLORREF At(int x, int y) const;
};

// True when no channel differs by more than `tolerance`.
bool ColoursMatch(COLORREF a, COLORREF b, int tolerance = 24);

// A visible window without a frame. Its thread must dispatch messages, as WaitUntil does. Each test
// program has a screen of its own, of 1280 x 800 pixels.
class TestWindow {
 public:
  static constexpr COLORREF kBackground = RGB(96, 64, 128);

  struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
  };

  explicit TestWindow(int width = 320, int height = 240, int left = 40, int top = 30);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  HWND Handle() const { return window_; }

  // What the screen shows in the window's place, whatever drew it. Drawing takes a moment to get
  // there, so look from WaitUntil.
  ScreenPicture Read() const;
  bool WaitForColour(int x, int y, COLORREF colour) const;

  // Paints the background over everything, and waits until the screen shows it.
  void Clear();

  // The messages from WM_USER up that have been dispatched to the window.
  const std::vector<Message>& Messages() const { return messages_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

  HWND window_;
  std::vector<Message> messages_;
};

// Saves the whole screen as an image for people to look at. Returns ffmpeg's complaints.
[[nodiscard]] std::string SaveScreenshot(const std::string& fileName);
