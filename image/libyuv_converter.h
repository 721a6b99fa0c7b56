#pragma once

#include "image/converter_base.h"

namespace YImageFilter {

// Converts to or from planar 4:2:0 through libyuv. A smaller output takes the top left of the
// input. A flip is a turn by 180 degrees on the way to planar 4:2:0, and a vertical flip on the way
// from it.
class TlibyuvConverter : public CImgConverterBase {
 public:
  // libyuv's status.
  static constexpr int kConverted = 0;
  static constexpr int kRefused = -1;

  int Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) override;
  // Returns libyuv's status: kConverted, or kRefused for a frame that is refused.
  int Convert(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst, int dstStride) override;

  // Rewrites biCompression to libyuv's name for the format; false when it has none.
  static bool LibyuvFourCC(BITMAPINFOHEADER& header, bool& bottomUp);

 private:
  int ToPlanar(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst, int dstStride);
  int FromPlanar(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst, int dstStride) const;

  bool toI420_ = false;
  bool yv12Order_ = false;
  // One row of the output, for the turn.
  AlignedArray<uint8_t> spareRow_;
};

}  // namespace YImageFilter
