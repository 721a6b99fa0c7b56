/*
 * Converts frames between planar 4:2:0 and the other formats by describing each plane as a
 * pointer, a stride and a size, and passing these to libyuv. Init must succeed first: it settles
 * the direction, the chroma order and the flip, and keeps both headers under libyuv's format
 * names. Convert then goes to ToPlanar, which turns the finished output, or to FromPlanar, which
 * flips by reading the input from its last row upward. Semi-planar frames with an odd side are
 * split or merged here instead.
 */
#include "image/libyuv_converter.h"

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>
#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cstddef>

#include "image/fast_copy.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

template <typename Byte>
struct Plane {
  // Points into the caller's frame and owns nothing.
  Byte* data;
  int stride;
  int width;
  int height;

  Byte* Row(int y) const { return data + ptrdiff_t{stride} * y; }
  // Starts at the last row and steps backwards, so a vertical flip copies nothing. Code that takes
  // a plane must therefore accept a negative stride.
  Plane UpsideDown() const { return {Row(height - 1), -stride, width, height}; }
};

template <typename Byte>
struct Planes {
  Plane<Byte> y, u, v;
};

// The top left `width` by `height` pixels of a planar 4:2:0 buffer of `rows` rows.
template <typename Byte>
Planes<Byte> PlanesOf(Byte* frame, int stride, int rows, bool yv12Order, int width, int height) {
  // `rows` places the chroma planes, while `width` and `height` only limit what is used of each.
  // With a stride of 640 and 480 rows, chroma starts at 307200 and 384000, whatever the crop.
  const int64_t lumaBytes = int64_t{stride} * rows;
  const Plane<Byte> first = {frame + lumaBytes, stride / 2, width / 2, height / 2};
  const Plane<Byte> second = {frame + lumaBytes * 5 / 4, stride / 2, width / 2, height / 2};
  return {{frame, stride, width, height}, yv12Order ? second : first, yv12Order ? first : second};
}

int64_t BytesOf420(int stride, int rows) { return int64_t{stride} * rows * 3 / 2; }

// libyuv's general entries round the chroma of an odd side up, which would reach beyond our
// frames. NV12 and NV21 frames of such a size go plane by plane; other formats lose the odd edge.
constexpr bool AnyOdd(auto... lengths) { return ((lengths | ...) & 1) != 0; }
constexpr int Even(int length) { return length & ~1; }

void SplitSemiPlanar(const uint8_t* src, int stride, const BITMAPINFOHEADER& format,
                     const Planes<uint8_t>& to) {
  const bool vFirst = format.biCompression == FourCc("NV21");
  // The first byte of each chroma pair is V in NV21 and U in NV12, so swapping the destinations
  // serves both.
  const auto &first = vFirst ? to.v : to.u, &second = vFirst ? to.u : to.v;
  pfnImgBitBlt(to.y.data, to.y.stride, src, stride, to.y.width, to.y.height);
  // The input's own height finds the chroma, since the output may have fewer rows.
  libyuv::SplitUVPlane(src + ptrdiff_t{stride} * format.biHeight, stride, first.data, first.stride,
                       second.data, second.stride, first.width, first.height);
}

void MergeSemiPlanar(const Planes<const uint8_t>& from, uint8_t* dst, int stride,
                     const BITMAPINFOHEADER& format) {
  const bool vFirst = format.biCompression == FourCc("NV21");
  const auto &first = vFirst ? from.v : from.u, &second = vFirst ? from.u : from.v;
  pfnImgBitBlt(dst, stride, from.y.data, from.y.stride, from.y.width, from.y.height);
  libyuv::MergeUVPlane(first.data, first.stride, second.data, second.stride,
                       dst + ptrdiff_t{stride} * format.biHeight, stride, first.width,
                       first.height);
}

// libyuv's own rotation allocates memory for every frame.
void TurnBy180(const Plane<uint8_t>& plane, uint8_t* spareRow) {
  // The chroma of a picture one pixel wide has no columns.
  if (plane.width < 1) return;
  const auto mirror = [&](const uint8_t* from, uint8_t* to) {
    libyuv::MirrorPlane(from, 0, to, 0, plane.width, 1);
  };
  // Swaps rows from the outside inward, mirroring each. Of five rows, 0 trades with 4 and 1 with
  // 3; row 2 meets itself and is only mirrored by way of the spare row.
  for (int top = 0, bottom = plane.height - 1; top <= bottom; ++top, --bottom) {
    mirror(plane.Row(top), spareRow);
    if (top < bottom) mirror(plane.Row(bottom), plane.Row(top));
    pfnImgMemcpy(plane.Row(bottom), spareRow, plane.width);
  }
}

DWORD LibyuvRgbFourCC(int bitCount) {
  switch (bitCount) {
    case 15:
      return FourCc("RGBO");
    case 16:
      return FourCc("RGBP");
    case 24:
      return FourCc("24BG");
    case 32:
      return FourCc("ARGB");
    default:
      // Other depths, such as 8 bits, have no name here, which makes Init fail.
      return 0;
  }
}

DWORD LibyuvFourCCOf(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case FourCc("I420"):
    case FourCc("IYUV"):
    case FourCc("YV12"):
    case FourCc("YUY2"):
    case FourCc("YUYV"):
    case FourCc("UYVY"):
    case FourCc("HDYC"):
    case FourCc("NV12"):
    case FourCc("NV21"):
    case FourCc("RGBA"):
      return header.biCompression;
    case FourCc("V422"):
      return FourCc("YUY2");
    case FourCc("RGB5"):
      return LibyuvRgbFourCC(15);
    case FourCc("RGB6"):
      return LibyuvRgbFourCC(16);
    case BI_RGB:
    case BI_BITFIELDS:
      return LibyuvRgbFourCC(header.biBitCount);
    default:
      return 0;
  }
}

}  // namespace

bool TlibyuvConverter::LibyuvFourCC(BITMAPINFOHEADER& header, bool& bottomUp) {
  const DWORD fourcc = LibyuvFourCCOf(header);
  if (fourcc == 0) return false;
  // Needs the caller's compression value, which the next line replaces.
  bottomUp = IsRgb(header.biCompression);
  header.biCompression = fourcc;
  return true;
}

int TlibyuvConverter::Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) {
  // A failed Init leaves these cleared, and Convert refuses frames while the output width is zero.
  inHeader_ = outHeader_ = {};
  // When both sides are planar 4:2:0, the input counts as the planar one and FromPlanar does the
  // work. When neither is, the test below refuses the pair.
  toI420_ = !IsPlanar420(in.biCompression);
  const DWORD planar = (toI420_ ? out : in).biCompression;
  if (!IsPlanar420(planar)) return 0;
  yv12Order_ = planar == FourCc("YV12");
  if (out.biWidth < 1 || out.biWidth > in.biWidth) return 0;
  if (out.biHeight < 1 || out.biHeight > in.biHeight) return 0;

  BITMAPINFOHEADER from = in;
  BITMAPINFOHEADER to = out;
  bool inBottomUp = false;
  bool outBottomUp = false;
  if (!LibyuvFourCC(from, inBottomUp) || !LibyuvFourCC(to, outBottomUp)) return 0;
  // A bottom-up side already needs one flip, and a requested flip cancels it: RGB input with
  // `flip` 0 is turned, with `flip` 1 it is not.
  flip_ = (toI420_ ? inBottomUp : outBottomUp) != (flip != 0);
  if (toI420_ && flip_) {
    // As wide as the luma output, so it also holds a chroma row.
    spareRow_ = AllocateAligned(out.biWidth);
    if (!spareRow_) return 0;
  }
  // Stored last, when nothing can fail any more.
  inHeader_ = from;
  outHeader_ = to;
  return 1;
}

int TlibyuvConverter::Convert(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                              int dstStride) {
  if (!src || !dst || outHeader_.biWidth == 0) return kRefused;
  return toI420_ ? ToPlanar(src, srcSize, srcStride, dst, dstStride)
                 : FromPlanar(src, srcSize, srcStride, dst, dstStride);
}

int TlibyuvConverter::ToPlanar(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                               int dstStride) {
  const bool semiPlanar = IsSemiPlanar420(inHeader_.biCompression);
  const int rows = inHeader_.biHeight;
  // libyuv takes no source stride, but padded rows of bytes pass for a wider frame to crop.
  const int columns = semiPlanar ? std::max<int>(srcStride, inHeader_.biWidth) : inHeader_.biWidth;
  // The check uses the padded width: a stride of 704 and 480 rows need 506880 bytes, even if only
  // 640 columns are kept.
  if (semiPlanar && srcSize < BytesOf420(columns, rows)) return kRefused;

  const int width = outHeader_.biWidth;
  const int height = outHeader_.biHeight;
  const Planes<uint8_t> to = PlanesOf(dst, dstStride, height, yv12Order_, width, height);
  int status = kConverted;
  // `columns` counts too, because an odd stride makes the frame passed to libyuv odd.
  if (semiPlanar && AnyOdd(columns, rows, width, height)) {
    SplitSemiPlanar(src, columns, inHeader_, to);
  } else {
    status = libyuv::ConvertToI420(src, srcSize, to.y.data, to.y.stride, to.u.data, to.u.stride,
                                   to.v.data, to.v.stride, 0, 0, columns, rows, Even(width),
                                   Even(height), libyuv::kRotate0, inHeader_.biCompression);
  }
  // The turn works in place on the output, so it has to wait for a successful conversion.
  if (status == kConverted && flip_) {
    for (const Plane<uint8_t>& plane : {to.y, to.u, to.v}) TurnBy180(plane, spareRow_.get());
  }
  return status;
}

int TlibyuvConverter::FromPlanar(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                                 int dstStride) const {
  // libyuv walks the planes by the stride, so a shorter one, or a negative one, would take it
  // outside the frame.
  if (srcStride < inHeader_.biWidth || srcSize < BytesOf420(srcStride, inHeader_.biHeight)) {
    return kRefused;
  }

  const int width = outHeader_.biWidth;
  const int height = outHeader_.biHeight;
  // Cropped to the output size before any flip, so a flip turns over the part that is kept and not
  // the whole input.
  Planes<const uint8_t> from =
      PlanesOf(src, srcStride, inHeader_.biHeight, yv12Order_, width, height);
  // Given a negative height instead, libyuv would put the chroma of NV12 before the buffer.
  if (flip_) from = {from.y.UpsideDown(), from.u.UpsideDown(), from.v.UpsideDown()};

  if (IsSemiPlanar420(outHeader_.biCompression) && AnyOdd(width, height)) {
    MergeSemiPlanar(from, dst, dstStride, outHeader_);
    // The plane routines report no status, and the frame was checked above.
    return kConverted;
  }
  return libyuv::ConvertFromI420(from.y.data, from.y.stride, from.u.data, from.u.stride,
                                 from.v.data, from.v.stride, dst, dstStride, Even(width),
                                 Even(height), outHeader_.biCompression);
}

}  // namespace YImageFilter
