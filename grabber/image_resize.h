#pragma once

#include <windows.h>

#include <cstdint>

#include "image/plane_scaler.h"

namespace ZaMedia {

// Scales "I420" or "YV12" frames from one size to another.
class CImageResize {
 public:
  virtual ~CImageResize() = default;

  // Refuses any other format, and then changes nothing.
  bool SetFormat(const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out);

  // The source has exactly the input's image size, the destination at least the output's.
  bool Resize(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
              uint32_t destinationLength);

 private:
  BITMAPINFOHEADER in_ = {};
  BITMAPINFOHEADER out_ = {};
  YImageFilter::CImagePlaneScaler scaler_;
};

}  // namespace ZaMedia
