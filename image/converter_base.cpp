/*
 * Converts a frame in its own buffer by copying it aside and having the derived Convert write over
 * the original, and gives derived converters the format test and row size they share.
 */
#include "image/converter_base.h"

#include "image/color_space.h"
#include "image/fast_copy.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {

int CImgConverterBase::ConvertInPlace(uint8_t* buffer, int size, int srcStride) {
  if (KeepsFormat()) return inHeader_.biHeight;
  if (!buffer || size < 1 || !EnsureTempBuffer(size)) return 0;
  pfnImgMemcpy(tempBuffer_.get(), buffer, size);
  // The output rows are packed without padding, and the buffer must hold them even where they
  // exceed `size`.
  return Convert(tempBuffer_.get(), size, srcStride, buffer, UnpaddedRowBytes(outHeader_));
}

bool CImgConverterBase::KeepsFormat() const {
  return inHeader_.biCompression == outHeader_.biCompression &&
         inHeader_.biBitCount == outHeader_.biBitCount && !flip_;
}

bool CImgConverterBase::EnsureTempBuffer(uint32_t size) {
  if (tempSize_ >= size) return true;
  tempBuffer_.reset();
  tempBuffer_ = AllocateAligned(size);
  // After a failure the size is 0, so the next call tries again.
  tempSize_ = tempBuffer_ ? size : 0;
  return tempSize_ >= size;
}

int CImgConverterBase::UnpaddedRowBytes(const BITMAPINFOHEADER& header) {
  // The routines go by the format, whatever the bit count says.
  ColorSpaceId flags = 0;
  int strides[kMaxPlanes];
  const TcolorSpaceInfo* info = ColorSpaceFromHeader(flags, strides, header);
  if (info) return info->Bpp * header.biWidth;
  if (IsSemiPlanar420(header.biCompression)) return header.biWidth;
  return static_cast<int>(int64_t{StoredBitCount(header)} * header.biWidth / 8);
}

}  // namespace YImageFilter
