/*
 * Turns rows of packed 4:2:2 into 24- or 32-bit RGB, with one instantiation for each pair of
 * formats. PackedYuvToRgb steps through the rows; the SSE2 code takes the leading columns of each
 * and returns how many it did, and ConvertRow carries on from that column. Without SSE2 the count
 * is 0 and ConvertRow does the whole row.
 */
#include "image/colorspace/packed_yuv_to_rgb.h"

#include <algorithm>
#include <cstddef>

#include "image/colorspace/packed_yuv_sse2.h"
#include "image/colorspace/pixel_layout.h"
#include "image/global_config.h"
#include "image/samples.h"

namespace YImageFilter {
namespace {

using Matrix = YuvToRgbMatrix;

// `du` and `dv` are twice the deviations of the chroma from neutral.
Rgb ColourOf(uint8_t y, int32_t du, int32_t dv, const Matrix& m) {
  const int32_t luma = (y - m.lumaOffset) * m.cy + Matrix::kRounding;
  return {.red = ClampToByte((luma + dv * m.crv) >> Matrix::kFractionBits),
          .green = ClampToByte((luma + du * m.cgu + dv * m.cgv) >> Matrix::kFractionBits),
          .blue = ClampToByte((luma + du * m.cbu) >> Matrix::kFractionBits)};
}

template <PackedYuv In, class Out>
void ConvertRow(const uint8_t* src, uint8_t* dst, int first, int width, const Matrix& m) {
  // Only complete groups count: width 5 has groups 0 and 1, so pixel 4 is clamped to group 1.
  const int lastGroup = width / 2 - 1;
  // The same group twice for an even pixel; its own and the next for an odd one.
  const auto deviation = [&](int x, int offset) {
    // A row one pixel wide has no complete group and comes out grey.
    if (lastGroup < 0) return 0;
    const int own = std::min(x / 2, lastGroup);
    const int other = std::min((x + 1) / 2, lastGroup);
    return src[4 * own + offset] + src[4 * other + offset] - Matrix::kNeutralSum;
  };
  for (int x = first; x < width; ++x) {
    uint8_t* const pixel = dst + x * Out::kBytesPerPixel;
    Out::WriteChannels(
        pixel, ColourOf(src[2 * x + In::kY0], deviation(x, In::kU), deviation(x, In::kV), m));
    // WriteChannels leaves the fourth byte untouched.
    if constexpr (Out::kBytesPerPixel == 4) pixel[3] = 255;
  }
}

template <PackedYuv In, class Out>
void PackedYuvToRgb(const uint8_t* src, uint8_t* dst, const uint8_t* srcEnd, int srcStride,
                    int dstStride, int rowBytes, ColorMatrix matrix) {
  const Matrix& m = kYuvToRgbMatrices[static_cast<size_t>(matrix)];
  const int width = rowBytes / In::kBytesPerPixel;
  const bool fast = ImgSimdLevel >= SimdLevel::kSse2;
  // The end test is for equality, so srcEnd must lie a whole number of strides from src; a
  // negative stride works too.
  for (; src != srcEnd; src += srcStride, dst += dstStride) {
    const int done = fast ? sse2::PackedYuvRowToRgb<In, Out>(src, dst, width, m) : 0;
    ConvertRow<In, Out>(src, dst, done, width, m);
  }
}

}  // namespace

constexpr PackedYuvToRgbRoutine mmx_ConvertYUY2toRGB24 = PackedYuvToRgb<Yuy2, Rgb24>;
constexpr PackedYuvToRgbRoutine mmx_ConvertYUY2toRGB32 = PackedYuvToRgb<Yuy2, Rgb32>;
constexpr PackedYuvToRgbRoutine mmx_ConvertUYVYtoRGB24 = PackedYuvToRgb<Uyvy, Rgb24>;
constexpr PackedYuvToRgbRoutine mmx_ConvertUYVYtoRGB32 = PackedYuvToRgb<Uyvy, Rgb32>;

}  // namespace YImageFilter
