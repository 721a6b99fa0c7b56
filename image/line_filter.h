#pragma once

#include <cstdint>

namespace YImageFilter {

// Deinterlaces by making each odd row the mean of the rows above and below it, rounded down. The
// last two odd rows keep their field lines. Rows have no padding.
class CImgLineFilter {
 public:
  virtual ~CImgLineFilter() = default;

  static void DeinterlacePlane(uint8_t* plane, int width, int height);
  static void DeinterlacePacked(uint8_t* frame, int width, int height, int bitCount);
  static void Deinterlace420(uint8_t* frame, int width, int height);

  // Reads only the even rows of `src`, so the last two odd rows of `dst` are not written.
  static void DeinterlaceCopy(const uint8_t* src, uint8_t* dst, int width, int height);
};

}  // namespace YImageFilter
