#pragma once

#include <windows.h>

#include <cstdint>

#include "image/frame_420.h"
#include "image/plane_set.h"

namespace YImageFilter {

// The format of a filter that writes its result into the caller's frame, and the copy of that frame
// from which it reads.
class FilterInput {
 public:
  enum class Format { kRefused, kSame, kNew };

  // Refuses all but planar 4:2:0. A new format releases the copy.
  Format SetFormat(const BITMAPINFOHEADER& header);

  // Null for a frame that is not of the format or whose planes at the stride leave its `size`
  // bytes, and when there is no memory.
  const TplaneSet* Copy(uint8_t* frame, int size, int lumaStride);

  void Release() { planeSet_ = {}; }

 private:
  BITMAPINFOHEADER header_ = {};
  TplaneSet planeSet_;
};

}  // namespace YImageFilter
