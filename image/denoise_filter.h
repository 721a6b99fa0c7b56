#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "image/denoise3d.h"
#include "image/filter_input.h"

namespace YImageFilter {

// Smooths sensor noise out of a sequence of planar 4:2:0 frames, in place.
class CImgDenoiseFilter {
 public:
  virtual ~CImgDenoiseFilter() = default;

  // 0 for a format that is not planar 4:2:0. A new format starts the sequence afresh.
  int Init(const BITMAPINFOHEADER& header);

  // 40 at first, and 0 switches the filter off. The earlier frames stay remembered.
  void SetStrength(int strength);

  void Process(uint8_t* frame, int size, int lumaStride);

  // Frees the working memory; the next frame starts the sequence afresh.
  void Release();

 private:
  int strength_ = 40;
  bool highQuality_ = true;
  DenoiseParams params_ = {.lumaSpatial = 600, .chromaSpatial = 450, .lumaTemporal = 800};
  FilterInput input_;
  std::unique_ptr<TimgFilterDenoise3d> denoiser_;
};

}  // namespace YImageFilter
