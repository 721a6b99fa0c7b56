#pragma once

#include <windows.h>

#include <cstdint>
#include <map>

#include "frame/base/lock.h"
#include "image/image_library.h"

namespace YVideo {

// The overlay texts of one stream of planar 4:2:0 frames, drawn in the order of their ids.
// Thread-safe.
class CVideoTextWriter {
 public:
  virtual ~CVideoTextWriter() = default;

  int GetCount();
  void SetFormat(const BITMAPINFOHEADER* format);

  // A null text removes the item.
  void SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                   int y);
  void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x, int y);
  void SetText(const wchar_t* text);
  void DestroyAll();

  void DrawOnFrame(uint8_t* frame, int lumaStride);
  // Moves every text away from the edges that it is placed by.
  void DrawTo(uint8_t* frame, int lumaStride, int dx, int dy);

 private:
  YBASELIB::YLock lock_;
  std::map<int, YImageFilter::OwnedTextWriter> items_;
  BITMAPINFOHEADER format_ = {};
};

}  // namespace YVideo
