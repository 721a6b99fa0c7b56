#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "image/aligned_memory.h"
#include "image/image_library.h"
#include "video/display/backends/render_backend.h"
#include "video/display/display_device.h"
#include "video/display/display_format.h"
#include "video/display/placement.h"
#include "video/display/render_records.h"

namespace YVideo {

// Direct3D 9, then DirectDraw's RGB surface, then DrawDib.
std::span<const CreateBackendFunction> DefaultBackends();

// Draws the frames of one format into a rectangle of a window, through the first back-end that
// opens. Draw opens it, and opens it anew after a change of format, window or monitor and after a
// failure. It has no lock: its owner's protects it.
class CVideoRender {
 public:
  // `backends` must outlive the renderer. Null entries are passed over.
  explicit CVideoRender(std::span<const CreateBackendFunction> backends = DefaultBackends());
  virtual ~CVideoRender() = default;

  // Both make the client area the display rectangle. SetWindow also forgets the input format.
  bool SetWindow(HWND window);
  void ChangeWindow(HWND window);
  void Reset();

  // Refuses a width or height of 0.
  bool SetInputFormat(const BITMAPINFOHEADER* format);
  void SetDisplayRect(const RECT* rect);
  void GetDestRect(RECT* out) const;
  void SetAspectMode(int mode);
  const Margins& GetMargins() const { return margins_; }

  void Draw(const uint8_t* frame);

  // The format that the open back-end draws.
  bool GetDisplayVideoInfo(VIDEOINFO* out) const;
  HRESULT CheckVideoType(const VIDEOINFO* input) const;

 private:
  bool Open();
  void Close();
  bool CreateConverter();
  void CheckMonitor();
  void UpdateMargins();

  bool HasFormat() const { return inputFormat_.biWidth != 0 && inputFormat_.biHeight != 0; }
  SIZE PictureSize() const { return {inputFormat_.biWidth, inputFormat_.biHeight}; }
  bool NeedsConversion() const;
  bool IsWindowShown() const;
  Placement CurrentPlacement() const;
  // Null when it cannot be converted.
  const uint8_t* InTargetFormat(const uint8_t* frame);

  const std::span<const CreateBackendFunction> backends_;
  HWND window_ = nullptr;
  RECT displayRect_ = {};
  int aspectMode_ = kAspectStretch;
  Margins margins_;
  BITMAPINFOHEADER inputFormat_ = {};
  VIDEOINFO targetInfo_ = {};

  DisplayDevice device_;
  GUID deviceGuidInUse_ = {};
  uint32_t lastMonitorCheck_;

  std::optional<RenderBackend> backend_;
  YImageFilter::OwnedConverter converter_;
  YImageFilter::AlignedArray<uint8_t> convertBuffer_;
};

}  // namespace YVideo
