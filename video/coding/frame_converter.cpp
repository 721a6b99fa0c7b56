#include "video/coding/frame_converter.h"

#include <climits>
#include <new>

#include "platform/bitmap_format.h"

namespace YVideo {

using namespace YImageFilter;

std::unique_ptr<FrameConverter> FrameConverter::Create(const BITMAPINFOHEADER& callers,
                                                       const BITMAPINFOHEADER& i420,
                                                       Direction direction) {
  std::unique_ptr<FrameConverter> self(new (std::nothrow) FrameConverter);
  if (!self || FrameBytes(callers) > INT_MAX || FrameBytes(i420) > INT_MAX) return nullptr;
  self->callers_ = callers;
  self->i420_ = i420;
  self->converter_.reset(ImgConverter_Create());
  const bool toI420 = direction == Direction::kToI420;
  if (!ImgConverter_Init(self->converter_.get(), toI420 ? &callers : &i420,
                         toI420 ? &i420 : &callers, /*flip=*/0)) {
    return nullptr;
  }
  self->picture_ = AllocateAligned(i420.biSizeImage);
  return self->picture_ ? std::move(self) : nullptr;
}

bool FrameConverter::ConvertFrom(const uint8_t* frame) {
  return Convert(frame, callers_, Picture(), i420_);
}

bool FrameConverter::ConvertTo(uint8_t* frame) {
  return Convert(Picture(), i420_, frame, callers_);
}

bool FrameConverter::Convert(const uint8_t* source, const BITMAPINFOHEADER& from,
                             uint8_t* destination, const BITMAPINFOHEADER& to) {
  const int result =
      ImgConverter_Convert(converter_.get(), source, static_cast<int>(FrameBytes(from)),
                           RowBytes(from), destination, RowBytes(to));
  // These two formats report a status, the others the number of rows.
  const bool reportsStatus =
      callers_.biCompression == FourCc("NV12") || callers_.biCompression == FourCc("NV21");
  return reportsStatus ? result == 0 : result != 0;
}

}  // namespace YVideo
