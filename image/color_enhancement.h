#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

namespace YImageFilter {

// The new value of a chroma component c, whose partner is o, stands at c * 256 + o. A pair moves
// along its line from grey: a faint tint toward grey, a moderate colour away from it by up to 8,
// and a strong colour not at all.
using ChromaTable = std::array<uint8_t, 256 * 256>;
const ChromaTable& ChromaBoostTable();

// Makes the colours of planar 4:2:0 frames livelier, in place.
class CColorEnhancement {
 public:
  virtual ~CColorEnhancement() = default;

  // 0 for a format that is not planar 4:2:0.
  int Init(const BITMAPINFOHEADER& header);

  // Leaves the frame alone when `size` is too small for the picture; the image size of the format
  // need not match. The stride places the chroma planes, whose rows have no padding.
  void Process(uint8_t* frame, int size, int lumaStride);

 private:
  BITMAPINFOHEADER header_ = {};
};

}  // namespace YImageFilter
