#include "image/converter.h"

#include <array>
#include <cstdlib>
#include <new>

#include "image/fast_copy.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

// Sizes and offsets are 32 bits wide, and a pixel takes up to 4 bytes.
constexpr int64_t kMaxPixels = INT32_MAX / 4;

struct PlaneShape {
  int stride;
  int rowBytes;
  int rows;
};

// The planes of a frame in one buffer, in the order of memory. Those that it lacks have no rows.
using FrameShape = std::array<PlaneShape, 3>;

FrameShape ShapeOf(DWORD compression, PlaneShape first) {
  if (IsPlanar420(compression)) {
    const PlaneShape chroma = {first.stride / 2, first.rowBytes / 2, first.rows / 2};
    return {first, chroma, chroma};
  }
  if (IsSemiPlanar420(compression)) return {first, {first.stride, first.rowBytes, first.rows / 2}};
  return {first};
}

// Whether `size` bytes from the first sample hold the planes; the padding of the last row may be
// missing. Rows that walked upwards would leave the frame at once.
bool FitsIn(const FrameShape& shape, int size) {
  int64_t start = 0;
  int64_t end = 0;
  for (const PlaneShape& plane : shape) {
    if (plane.rows < 1 || plane.rowBytes < 1) break;
    if (plane.stride < 0) return false;
    end = start + int64_t{plane.stride} * (plane.rows - 1) + plane.rowBytes;
    start += int64_t{plane.stride} * plane.rows;
  }
  return size >= end;
}

}  // namespace

int CImgConverter::Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) {
  const bool hasRoute = engine_ || libyuvConverter_;
  if (hasRoute && SameHeader(in, inHeader_) && SameHeader(out, outHeader_) &&
      (flip != 0) == flip_) {
    return 1;
  }
  inHeader_ = in;
  outHeader_ = out;
  flip_ = flip != 0;
  engine_.reset();
  libyuvConverter_.reset();

  const bool needsLibyuv = IsSemiPlanar420(in.biCompression) || IsSemiPlanar420(out.biCompression);
  return needsLibyuv ? BuildLibyuvRoute() : BuildEngineRoute();
}

bool CImgConverter::BuildLibyuvRoute() {
  libyuvConverter_.reset(new (std::nothrow) TlibyuvConverter);
  if (libyuvConverter_ && !libyuvConverter_->Init(inHeader_, outHeader_, flip_)) {
    libyuvConverter_.reset();
  }
  return libyuvConverter_ != nullptr;
}

bool CImgConverter::BuildEngineRoute() {
  if (!InputFitsOutput() || !ColorSpaceFromHeader(inFlags_, inStrides_, inHeader_) ||
      !ColorSpaceFromHeader(outFlags_, outStrides_, outHeader_)) {
    return false;
  }
  if (flip_) inFlags_ ^= CS_FLIPPED;
  engine_.reset(new (std::nothrow) TpixelConverter(inHeader_.biWidth, inHeader_.biHeight));
  return engine_ != nullptr;
}

// The engine and the copy write a frame of the input's size. An RGB output is written bottom-up
// whatever the sign of its height.
bool CImgConverter::InputFitsOutput() const {
  const int64_t outHeight = outHeader_.biHeight;
  const int64_t outRows = IsRgb(outHeader_.biCompression) ? std::abs(outHeight) : outHeight;
  const int64_t width = inHeader_.biWidth;
  const int64_t height = inHeader_.biHeight;
  return width >= 1 && width <= outHeader_.biWidth && height >= 1 && height <= outRows &&
         width * height <= kMaxPixels;
}

int CImgConverter::Convert(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                           int dstStride) {
  if (libyuvConverter_) return libyuvConverter_->Convert(src, srcSize, srcStride, dst, dstStride);
  if (!src || !dst) return 0;
  if (KeepsFormat() && InputFitsOutput()) return Copy(src, srcSize, srcStride, dst, dstStride);
  if (!engine_) return 0;

  const PlaneShape first = {srcStride, UnpaddedRowBytes(inHeader_), engine_->Height()};
  if (!FitsIn(ShapeOf(inHeader_.biCompression, first), srcSize)) return 0;
  inStrides_[0] = srcStride;
  outStrides_[0] = dstStride;
  const uint8_t* const srcPlanes[kMaxPlanes] = {src};
  uint8_t* const dstPlanes[kMaxPlanes] = {dst};
  return engine_->Convert(inFlags_, srcPlanes, inStrides_, outFlags_, dstPlanes, outStrides_);
}

int CImgConverter::Copy(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                        int dstStride) const {
  const int rows = inHeader_.biHeight;
  if (srcStride == dstStride) {
    pfnImgMemcpy(dst, src, srcSize);
    return rows;
  }
  const int rowBytes = UnpaddedRowBytes(inHeader_);
  const FrameShape from = ShapeOf(inHeader_.biCompression, {srcStride, rowBytes, rows});
  const FrameShape to = ShapeOf(inHeader_.biCompression, {dstStride, rowBytes, rows});
  if (!FitsIn(from, srcSize)) return 0;
  for (size_t i = 0; i < from.size(); ++i) {
    pfnImgBitBlt(dst, to[i].stride, src, from[i].stride, from[i].rowBytes, from[i].rows);
    src += ptrdiff_t{from[i].stride} * from[i].rows;
    dst += ptrdiff_t{to[i].stride} * to[i].rows;
  }
  return rows;
}

CImgConverter* ImgConverter_Create() { return new (std::nothrow) CImgConverter; }

int ImgConverter_Init(CImgConverter* converter, const BITMAPINFOHEADER* in,
                      const BITMAPINFOHEADER* out, int flip) {
  return converter ? converter->Init(*in, *out, flip) : 0;
}

int ImgConverter_Convert(CImgConverter* converter, const uint8_t* src, int srcSize, int srcStride,
                         uint8_t* dst, int dstStride) {
  return converter ? converter->Convert(src, srcSize, srcStride, dst, dstStride) : 0;
}

int ImgConverter_ConvertInPlace(CImgConverter* converter, uint8_t* buffer, int size,
                                int srcStride) {
  return converter ? converter->ConvertInPlace(buffer, size, srcStride) : 0;
}

void ImgConverter_Destroy(CImgConverter** converter) { delete *converter; }

}  // namespace YImageFilter
