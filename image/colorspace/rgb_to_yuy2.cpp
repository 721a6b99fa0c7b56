/*
 * Converts RGB24 or RGB32 pictures to YUY2, one row at a time. If the SIMD level allows, an SSE2
 * routine does the first part of each row and returns how many columns it finished. The portable
 * code takes over from that column, or does the entire row when the count is 0.
 */
#include "image/colorspace/rgb_to_yuy2.h"

#include <cstddef>

#include "image/colorspace/packed_yuv_sse2.h"
#include "image/colorspace/pixel_layout.h"
#include "image/global_config.h"
#include "image/samples.h"

namespace YImageFilter {
namespace {

using Matrix = RgbToYuvMatrix;

uint8_t LumaOf(Rgb pixel, const Matrix& m) {
  const int32_t weighted = m.cb * pixel.blue + m.cg * pixel.green + m.cr * pixel.red;
  return static_cast<uint8_t>((weighted + m.offset) >> Matrix::kLumaBits);
}

// Both sums are those of a pair of pixels.
uint8_t ChromaOf(int32_t channelSum, int32_t scaledLumaSum, int32_t factor) {
  // The luma sum is already scaled by kScaleBits, so the channel sum is shifted up to match before
  // the two are subtracted. The result may be negative.
  const int32_t difference =
      ((channelSum << Matrix::kScaleBits) - scaledLumaSum) >> Matrix::kScaleBits;
  return ClampToByte((difference * factor + Matrix::kChromaOffset) >> Matrix::kChromaBits);
}

void ConvertPair(Rgb left, Rgb right, const Matrix& m, uint8_t* group) {
  const uint8_t y0 = LumaOf(left, m);
  const uint8_t y1 = LumaOf(right, m);
  // The bias is added once for the pair, not once per pixel.
  const int32_t lumaSum = (y0 + y1 + m.lumaBias) * m.lumaScale;
  Yuy2::WritePair(group, y0, y1, ChromaOf(left.blue + right.blue, lumaSum, m.cu),
                  ChromaOf(left.red + right.red, lumaSum, m.cv));
}

// From the even column `first` on.
template <class Layout>
void ConvertRow(const uint8_t* src, uint8_t* dst, int first, int width, const Matrix& m) {
  const auto pixel = [&](int x) { return Layout::Read(src + x * Layout::kBytesPerPixel); };
  int x = first;
  for (; x + 1 < width; x += 2) ConvertPair(pixel(x), pixel(x + 1), m, dst + 2 * x);
  // The last pixel of an odd width is paired with itself. The group is built aside and only its
  // first half copied, so nothing is written past the row: with width 5, x is 4 and bytes 8 and 9
  // are written.
  if (x < width) {
    uint8_t group[4];
    ConvertPair(pixel(x), pixel(x), m, group);
    std::copy_n(group, Yuy2::kBytesPerPixel, dst + 2 * x);
  }
}

template <class Layout>
void RgbToYuy2(const uint8_t* src, uint8_t* dst, int srcStride, int dstStride, int width,
               int height, ColorMatrix matrix) {
  // The enum value is used directly as an index, so it must name an entry of the array.
  const Matrix& m = kRgbToYuvMatrices[static_cast<size_t>(matrix)];
  const bool fast = ImgSimdLevel >= SimdLevel::kSse2;
  for (int y = 0; y < height; ++y, src += srcStride, dst += dstStride) {
    const int done = fast ? sse2::RgbRowToYuy2<Layout>(src, dst, width, m) : 0;
    ConvertRow<Layout>(src, dst, done, width, m);
  }
}

}  // namespace

constexpr RgbToYuy2Routine mmx_ConvertRGB32toYUY2 = RgbToYuy2<Rgb32>;
constexpr RgbToYuy2Routine mmx_ConvertRGB24toYUY2 = RgbToYuy2<Rgb24>;

}  // namespace YImageFilter
