#include "image/filter_input.h"

#include "platform/bitmap_format.h"

namespace YImageFilter {

FilterInput::Format FilterInput::SetFormat(const BITMAPINFOHEADER& header) {
  if (!IsPlanar420(header.biCompression)) return Format::kRefused;
  if (SameHeader(header, header_)) return Format::kSame;
  Release();
  header_ = header;
  return Format::kNew;
}

const TplaneSet* FilterInput::Copy(uint8_t* frame, int size, int lumaStride) {
  // The result is written back through the same planes, so this covers the write too.
  if (!HasPicture(header_, frame, lumaStride) || !IsImageSize(header_, size) ||
      !PictureFits(header_, size, lumaStride)) {
    return nullptr;
  }
  if (!planeSet_.buffer && !planeSet_.Setup(header_)) return nullptr;
  const Frame420 source(frame, header_.biHeight, lumaStride);
  planeSet_.CopyIn(source.planes, source.strides);
  return &planeSet_;
}

}  // namespace YImageFilter
