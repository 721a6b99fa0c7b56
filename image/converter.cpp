/*
 * Turns a frame into another format by one of three routes: a plain copy, libyuv or the library's
 * engine. Init stores the headers and the flip, drops the old route and builds a new one, and
 * Convert relies on that state, so Init comes first. Convert prefers libyuv, then the copy, then
 * the engine, whose flags and strides Init has filled in. The free functions at the end wrap the
 * class for callers that hold a pointer.
 */
#include "image/converter.h"

#include <array>
#include <cstdlib>
#include <new>

#include "image/fast_copy.h"
#include "image/image_library.h"
#include "image/plane_extent.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

// Sizes and offsets are 32 bits wide, and a pixel takes up to 4 bytes.
constexpr int64_t kMaxPixels = INT32_MAX / 4;

// The planes of a frame in one buffer, in the order of memory. Those that it lacks have no rows.
using FrameShape = std::array<PlaneExtent, 3>;

// For planar 4:2:0 at stride 640 with 480 rows, the luma takes 307200 bytes, and the chroma
// planes, 240 rows of stride 320, start at 307200 and 384000. An odd last row adds no chroma row.
FrameShape ShapeOf(DWORD compression, int stride, int rowBytes, int rows) {
  const int64_t lumaBytes = int64_t{stride} * rows;
  const PlaneExtent luma = {0, stride, rowBytes, rows};
  if (IsPlanar420(compression)) {
    const int chromaStride = stride / 2;
    const int chromaRows = rows / 2;
    return {
        luma,
        {lumaBytes, chromaStride, rowBytes / 2, chromaRows},
        {lumaBytes + int64_t{chromaStride} * chromaRows, chromaStride, rowBytes / 2, chromaRows}};
  }
  // The interleaved chroma has half the rows but the full stride and row length.
  if (IsSemiPlanar420(compression)) return {luma, {lumaBytes, stride, rowBytes, rows / 2}};
  return {luma};
}

}  // namespace

int CImgConverter::Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) {
  const bool hasRoute = engine_ || libyuvConverter_;
  // Only a route that was built is reused; after a failure the same headers are tried again.
  if (hasRoute && SameHeader(in, inHeader_) && SameHeader(out, outHeader_) &&
      (flip != 0) == flip_) {
    return 1;
  }
  // The headers stay even if no route can be built, since Convert may still copy a frame that
  // keeps its format.
  inHeader_ = in;
  outHeader_ = out;
  flip_ = flip != 0;
  engine_.reset();
  libyuvConverter_.reset();

  return NeedsLibyuv() ? BuildLibyuvRoute() : BuildEngineRoute();
}

bool CImgConverter::NeedsLibyuv() const {
  return IsSemiPlanar420(inHeader_.biCompression) || IsSemiPlanar420(outHeader_.biCompression);
}

// A pair that libyuv serves answers in libyuv's terms, where 0 would be a success.
int CImgConverter::Refusal() const { return NeedsLibyuv() ? TlibyuvConverter::kRefused : 0; }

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
  // Toggles the bit, so a source already marked as flipped loses the mark.
  if (flip_) inFlags_ ^= CS_FLIPPED;
  engine_.reset(new (std::nothrow) TpixelConverter(inHeader_.biWidth, inHeader_.biHeight));
  return engine_ != nullptr;
}

// The engine and the copy write a frame of the input's size. An RGB output is written bottom-up
// whatever the sign of its height.
bool CImgConverter::InputFitsOutput() const {
  // 64 bits keep the absolute value and the product from overflowing. A size of 32768 by 16384 is
  // 536870912 pixels, one more than kMaxPixels, and is refused.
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
  if (!src || !dst) return Refusal();
  if (KeepsFormat() && InputFitsOutput()) return Copy(src, srcSize, srcStride, dst, dstStride);
  // Init found no route.
  if (!engine_) return Refusal();

  const FrameShape shape =
      ShapeOf(inHeader_.biCompression, srcStride, UnpaddedRowBytes(inHeader_), engine_->Height());
  if (!FitsIn(shape, srcSize)) return 0;
  // Each call brings its own strides for plane 0; the later entries are not set here.
  inStrides_[0] = srcStride;
  outStrides_[0] = dstStride;
  const uint8_t* const srcPlanes[kMaxPlanes] = {src};
  uint8_t* const dstPlanes[kMaxPlanes] = {dst};
  return engine_->Convert(inFlags_, srcPlanes, inStrides_, outFlags_, dstPlanes, outStrides_);
}

int CImgConverter::Copy(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                        int dstStride) const {
  const int rows = inHeader_.biHeight;
  // With equal strides the layouts agree, so all srcSize bytes go over in one piece, padding
  // included, and dst must have room for them.
  if (srcStride == dstStride) {
    pfnImgMemcpy(dst, src, srcSize);
    return rows;
  }
  const int rowBytes = UnpaddedRowBytes(inHeader_);
  const FrameShape from = ShapeOf(inHeader_.biCompression, srcStride, rowBytes, rows);
  const FrameShape to = ShapeOf(inHeader_.biCompression, dstStride, rowBytes, rows);
  if (!FitsIn(from, srcSize)) return 0;
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].rows < 1) continue;
    pfnImgBitBlt(dst + to[i].offset, to[i].stride, src + from[i].offset, from[i].stride,
                 static_cast<int>(from[i].rowBytes), from[i].rows);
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

// `converter` itself must not be null, though the pointer it leads to may be. That pointer is not
// cleared.
void ImgConverter_Destroy(CImgConverter** converter) { delete *converter; }

}  // namespace YImageFilter
