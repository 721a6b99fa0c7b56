#pragma once

#include <windows.h>

#include <cstdint>

#include "image/aligned_memory.h"
#include "image/color_space.h"

namespace YImageFilter {

// A copy of a planar frame. Its planes follow one another without gaps, and are numbered in the
// order of memory, so plane 1 is U for I420 and V for YV12.
struct TplaneSet {
  // False, with the set unchanged, for an unknown format, a width or height below 1, or a lack of
  // memory. The planes are not cleared.
  bool Setup(BITMAPINFOHEADER header);
  void CopyIn(const uint8_t* const srcPlanes[], const int srcStrides[]);

  int PlaneWidth(int plane) const { return width >> info.shiftX[plane]; }
  int PlaneHeight(int plane) const { return height >> info.shiftY[plane]; }

  int width = 0;
  int height = 0;
  uint8_t* planes[kMaxPlanes] = {};
  int strides[kMaxPlanes] = {};
  TcolorSpaceInfo info = {};
  AlignedArray<uint8_t> buffer;
};

}  // namespace YImageFilter
