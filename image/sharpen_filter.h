#pragma once

#include <windows.h>

#include <cstdint>

#include "image/filter_input.h"
#include "image/unsharp.h"

namespace YImageFilter {

// Sharpens the luma of planar 4:2:0 frames in place.
class CImgSharpenFilter {
 public:
  virtual ~CImgSharpenFilter() = default;

  // 0 for a format that is not planar 4:2:0.
  int Init(const BITMAPINFOHEADER& header);

  void Process(uint8_t* frame, int size, int lumaStride);

  // Frees the working memory, which the next frame makes again.
  void Release();

 private:
  FilterInput input_;
  TimgFilterUnsharp unsharp_;
};

}  // namespace YImageFilter
