/*
 * Denoises planar 4:2:0 frames in place: Process has FilterInput copy the frame, then lets the
 * denoiser read the copy and write into the original. Init must have accepted a format first, and
 * the denoiser is made on the first frame that needs it. The free functions at the end wrap the
 * class, and those that take a filter accept null.
 */
#include "image/denoise_filter.h"

#include <algorithm>
#include <new>

#include "image/image_library.h"

namespace YImageFilter {
namespace {

TimgFilterDenoise3d* NewDenoiser(bool highQuality) {
  if (highQuality) return new (std::nothrow) TimgFilterDenoise3dHQ;
  return new (std::nothrow) TimgFilterDenoise3dNormal;
}

}  // namespace

int CImgDenoiseFilter::Init(const BITMAPINFOHEADER& header) {
  const FilterInput::Format format = input_.SetFormat(header);
  // The denoiser's memory is sized by its first frame, so it must go when the format changes.
  if (format == FilterInput::Format::kNew) Release();
  return format != FilterInput::Format::kRefused;
}

void CImgDenoiseFilter::SetStrength(int strength) {
  // Every curve has reached its largest distance long before, and the products cannot overflow.
  constexpr int kStrongest = 10000;
  strength_ = std::clamp(strength, 0, kStrongest);
  // Strength 40 gives 600, 480 and 800, which are 6, 4.8 and 8 levels.
  params_ = {.lumaSpatial = 15 * strength_,
             .chromaSpatial = 12 * strength_,
             .lumaTemporal = 20 * strength_};
}

void CImgDenoiseFilter::Process(uint8_t* frame, int size, int lumaStride) {
  if (strength_ == 0) return;
  const TplaneSet* const copy = input_.Copy(frame, size, lumaStride);
  if (!copy) return;
  if (!denoiser_) denoiser_.reset(NewDenoiser(highQuality_));
  if (!denoiser_) return;
  const Frame420 result(frame, copy->height, lumaStride);
  denoiser_->Process(*copy, result.planes, result.strides, params_);
}

void CImgDenoiseFilter::Release() {
  denoiser_.reset();
  input_.Release();
}

CImgDenoiseFilter* ImgDenoise_Create() { return new (std::nothrow) CImgDenoiseFilter; }

int ImgDenoise_Init(CImgDenoiseFilter* filter, const BITMAPINFOHEADER* format) {
  return filter ? filter->Init(*format) : 0;
}

void ImgDenoise_SetStrength(CImgDenoiseFilter* filter, int strength) {
  if (filter) filter->SetStrength(strength);
}

void ImgDenoise_Process(CImgDenoiseFilter* filter, uint8_t* frame, int size, int lumaStride) {
  if (filter) filter->Process(frame, size, lumaStride);
}

void ImgDenoise_Destroy(CImgDenoiseFilter* filter) { delete filter; }

}  // namespace YImageFilter
