#pragma once

#include <memory>

#include "image/color_space.h"
#include "image/colorspace/pixel_converter.h"
#include "image/converter_base.h"
#include "image/libyuv_converter.h"

namespace YImageFilter {

// Copies a frame that keeps its format, hands pairs with NV12 or NV21 to libyuv, and all others to
// the library's own engine.
class CImgConverter : public CImgConverterBase {
 public:
  int Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) override;
  int Convert(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst, int dstStride) override;

 private:
  bool NeedsLibyuv() const;
  int Refusal() const;
  bool BuildLibyuvRoute();
  bool BuildEngineRoute();
  bool InputFitsOutput() const;
  int Copy(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst, int dstStride) const;

  // At most one of the two exists.
  std::unique_ptr<TlibyuvConverter> libyuvConverter_;
  std::unique_ptr<TpixelConverter> engine_;

  int inStrides_[kMaxPlanes] = {};
  int outStrides_[kMaxPlanes] = {};
  ColorSpaceId inFlags_ = 0;
  ColorSpaceId outFlags_ = 0;
};

}  // namespace YImageFilter
