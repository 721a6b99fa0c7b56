#pragma once

#include <windows.h>

#include <cstdint>

#include "image/aligned_memory.h"
#include "video/display/renderer_base.h"

namespace YVideo {

// The local preview in one window. It has no thread: frames are drawn by whoever delivers them.
class CVideoRenderRaw final : public RendererBase {
 public:
  ~CVideoRenderRaw() override { Stop(); }

  bool Start(int handle, HWND window, const RenderNotify* notify);
  void Stop();
  void SetNotify(const RenderNotify* notify);

  // Takes planar 4:2:0 only.
  bool SetFormat(const BITMAPINFOHEADER* format);
  void RenderFrame(const uint8_t* frame, uint32_t length);
  // The next frame is never far away.
  void Redraw() {}

  // The file is written from the next frame that is drawn, texts included.
  bool Snapshot(const wchar_t* path);
  void GetVideoInfo(VideoRenderInfo* out) const;

 private:
  void OnTextsChanged() override { UpdateTextBuffer(); }
  // False when there are texts and no memory to draw them in.
  bool UpdateTextBuffer();
  bool IsWholeFrame(uint32_t length) const;

  BITMAPINFOHEADER format_ = {};
  // The caller's frame is not ours to write into, so while there are texts they go into a copy.
  YImageFilter::AlignedArray<uint8_t> textBuffer_;
  bool snapshotPending_ = false;
  wchar_t snapshotPath_[MAX_PATH] = {};
};

}  // namespace YVideo
