/*
 * Sharpens a frame by copying it aside and having the unsharp step write its result over the
 * original. Init sets the format for the copies, and Process leaves the frame alone when it gets
 * no copy. The free functions wrap the object for callers and accept a null filter.
 */
#include "image/sharpen_filter.h"

#include <new>

#include "image/image_library.h"

namespace YImageFilter {

int CImgSharpenFilter::Init(const BITMAPINFOHEADER& header) {
  const FilterInput::Format format = input_.SetFormat(header);
  // Working memory from the earlier format is dropped here, while a repeated format keeps it.
  if (format == FilterInput::Format::kNew) Release();
  return format != FilterInput::Format::kRefused;
}

void CImgSharpenFilter::Process(uint8_t* frame, int size, int lumaStride) {
  if (const TplaneSet* const copy = input_.Copy(frame, size, lumaStride)) {
    const Frame420 result(frame, copy->height, lumaStride);
    unsharp_.Process(*copy, result.planes, result.strides);
  }
}

void CImgSharpenFilter::Release() {
  unsharp_.ReleaseBuffers();
  input_.Release();
}

CImgSharpenFilter* ImgSharpen_Create() { return new (std::nothrow) CImgSharpenFilter; }

int ImgSharpen_Init(CImgSharpenFilter* filter, const BITMAPINFOHEADER* format) {
  return filter ? filter->Init(*format) : 0;
}

void ImgSharpen_Process(CImgSharpenFilter* filter, uint8_t* frame, int size, int lumaStride) {
  if (filter) filter->Process(frame, size, lumaStride);
}

void ImgSharpen_Destroy(CImgSharpenFilter* filter) { delete filter; }

}  // namespace YImageFilter
