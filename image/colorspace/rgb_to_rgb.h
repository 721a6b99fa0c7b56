// Converters between the RGB layouts, for one run of pixels.
#pragma once

#include <cstdint>

#include "image/colorspace/pixel_layout.h"

namespace YImageFilter {

// Converts the whole pixels among the `srcSize` bytes.
using RgbRowRoutine = void (*)(const uint8_t* src, uint8_t* dst, uint32_t srcSize);

template <class From, class To, auto write = To::Write>
void ConvertRgbRow(const uint8_t* src, uint8_t* dst, uint32_t srcSize) {
  for (uint32_t x = 0; x < srcSize / From::kBytesPerPixel; ++x) {
    write(dst + x * To::kBytesPerPixel, From::Read(src + x * From::kBytesPerPixel));
  }
}

constexpr RgbRowRoutine rgb15to16 = ConvertRgbRow<Rgb15, Rgb16>;
constexpr RgbRowRoutine rgb15to24 = ConvertRgbRow<Rgb15, Rgb24>;
constexpr RgbRowRoutine rgb15to32 = ConvertRgbRow<Rgb15, Rgb32>;
constexpr RgbRowRoutine rgb15tobgr15 = ConvertRgbRow<Rgb15, Bgr15>;
constexpr RgbRowRoutine rgb15tobgr24 = ConvertRgbRow<Rgb15, Bgr24>;
constexpr RgbRowRoutine rgb15tobgr32 = ConvertRgbRow<Rgb15, Bgr32>;

constexpr RgbRowRoutine rgb16to15 = ConvertRgbRow<Rgb16, Rgb15>;
constexpr RgbRowRoutine rgb16to24 = ConvertRgbRow<Rgb16, Rgb24>;
constexpr RgbRowRoutine rgb16to32 = ConvertRgbRow<Rgb16, Rgb32>;
constexpr RgbRowRoutine rgb16tobgr16 = ConvertRgbRow<Rgb16, Bgr16>;
constexpr RgbRowRoutine rgb16tobgr24 = ConvertRgbRow<Rgb16, Bgr24>;
constexpr RgbRowRoutine rgb16tobgr32 = ConvertRgbRow<Rgb16, Bgr32>;

constexpr RgbRowRoutine rgb24to15 = ConvertRgbRow<Rgb24, Rgb15>;
constexpr RgbRowRoutine rgb24to16 = ConvertRgbRow<Rgb24, Rgb16>;
constexpr RgbRowRoutine rgb24to32 = ConvertRgbRow<Rgb24, Rgb32>;
constexpr RgbRowRoutine rgb24tobgr15 = ConvertRgbRow<Rgb24, Bgr15>;
constexpr RgbRowRoutine rgb24tobgr16 = ConvertRgbRow<Rgb24, Bgr16>;
constexpr RgbRowRoutine rgb24tobgr24 = ConvertRgbRow<Rgb24, Bgr24>;

constexpr RgbRowRoutine rgb32to15 = ConvertRgbRow<Rgb32, Rgb15>;
constexpr RgbRowRoutine rgb32to16 = ConvertRgbRow<Rgb32, Rgb16>;
constexpr RgbRowRoutine rgb32to24 = ConvertRgbRow<Rgb32, Rgb24>;
constexpr RgbRowRoutine rgb32tobgr15 = ConvertRgbRow<Rgb32, Bgr15>;
constexpr RgbRowRoutine rgb32tobgr16 = ConvertRgbRow<Rgb32, Bgr16>;
constexpr RgbRowRoutine rgb32tobgr24 = ConvertRgbRow<Rgb32, Bgr24>;

// Leaves the fourth byte of each destination pixel as it was.
constexpr RgbRowRoutine rgb32tobgr32 = ConvertRgbRow<Rgb32, Bgr32, Bgr32::WriteChannels>;

// Green keeps its five bits and their place, so bit 10 of the result is 0.
constexpr RgbRowRoutine rgb15tobgr16 = ConvertRgbRow<Rgb15, WordRgbLayout<0, 5, 11>>;

// Exchanges the outer fields of 2:3:3 pixels; the low one loses its top bit on the way up.
inline void rgb8tobgr8(const uint8_t* src, uint8_t* dst, uint32_t srcSize) {
  for (uint32_t x = 0; x < srcSize; ++x) {
    dst[x] = static_cast<uint8_t>(((src[x] >> 5) & 0x06) | (src[x] & 0x38) | (src[x] << 6));
  }
}

}  // namespace YImageFilter
