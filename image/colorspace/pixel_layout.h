// How the packed formats store their pixels. The conversion routines take these as template
// parameters.
#pragma once

#include <cstdint>
#include <cstring>

namespace YImageFilter {

struct Rgb {
  int32_t red;
  int32_t green;
  int32_t blue;
};

constexpr Rgb operator+(Rgb a, Rgb b) {
  return {a.red + b.red, a.green + b.green, a.blue + b.blue};
}

// One byte per channel, at the given offsets. A fourth byte is a filler, which Write sets to 0.
template <int bytes, int red, int green, int blue>
struct ByteRgbLayout {
  static constexpr int kBytesPerPixel = bytes;
  static constexpr int kRed = red;
  static constexpr int kGreen = green;
  static constexpr int kBlue = blue;

  static Rgb Read(const uint8_t* pixel) { return {pixel[kRed], pixel[kGreen], pixel[kBlue]}; }

  // The channels must lie in 0 to 255.
  static void WriteChannels(uint8_t* pixel, Rgb colour) {
    pixel[kRed] = static_cast<uint8_t>(colour.red);
    pixel[kGreen] = static_cast<uint8_t>(colour.green);
    pixel[kBlue] = static_cast<uint8_t>(colour.blue);
  }

  static void Write(uint8_t* pixel, Rgb colour) {
    constexpr int kFiller = (0 + 1 + 2 + 3) - (kRed + kGreen + kBlue);
    WriteChannels(pixel, colour);
    if constexpr (kBytesPerPixel == 4) pixel[kFiller] = 0;
  }
};

using Rgb24 = ByteRgbLayout<3, 2, 1, 0>;
using Bgr24 = ByteRgbLayout<3, 0, 1, 2>;
using Rgb32 = ByteRgbLayout<4, 2, 1, 0>;
using Bgr32 = ByteRgbLayout<4, 0, 1, 2>;
using Rgba = Bgr32;
using Abgr = ByteRgbLayout<4, 3, 2, 1>;
using Argb = ByteRgbLayout<4, 1, 2, 3>;

// A little-endian word with green from bit 5 on, and five bits each of red and blue from the given
// bits on. Read leaves the missing low bits 0, so white comes out as 248.
template <int redShift, int greenBits, int blueShift>
struct WordRgbLayout {
  static constexpr int kBytesPerPixel = 2;

  static Rgb Read(const uint8_t* pixel) {
    uint16_t word;
    std::memcpy(&word, pixel, sizeof word);
    return {Unpack(word, redShift, 5), Unpack(word, 5, greenBits), Unpack(word, blueShift, 5)};
  }

  // The channels must lie in 0 to 255.
  static void Write(uint8_t* pixel, Rgb colour) {
    const auto word =
        static_cast<uint16_t>(Pack(colour.red, redShift, 5) | Pack(colour.green, 5, greenBits) |
                              Pack(colour.blue, blueShift, 5));
    std::memcpy(pixel, &word, sizeof word);
  }

 private:
  static int32_t Unpack(int32_t word, int shift, int bits) {
    return ((word >> shift) << (8 - bits)) & 0xFF;
  }
  static int32_t Pack(int32_t level, int shift, int bits) { return (level >> (8 - bits)) << shift; }
};

using Rgb15 = WordRgbLayout<10, 5, 0>;
using Bgr15 = WordRgbLayout<0, 5, 10>;
using Rgb16 = WordRgbLayout<11, 6, 0>;
using Bgr16 = WordRgbLayout<0, 6, 11>;

// 4:2:2: the offsets of the samples within the four bytes of a pair of pixels.
template <int y0, int u, int v>
struct PackedYuvLayout {
  static constexpr int kBytesPerPixel = 2;
  static constexpr int kY0 = y0;
  static constexpr int kY1 = y0 + 2;
  static constexpr int kU = u;
  static constexpr int kV = v;

  static void WritePair(uint8_t* pair, uint8_t left, uint8_t right, uint8_t cb, uint8_t cr) {
    pair[kY0] = left;
    pair[kY1] = right;
    pair[kU] = cb;
    pair[kV] = cr;
  }
};

using Yuy2 = PackedYuvLayout<0, 1, 3>;
using Yvyu = PackedYuvLayout<0, 3, 1>;
using Uyvy = PackedYuvLayout<1, 0, 2>;
using Vyuy = PackedYuvLayout<1, 2, 0>;

template <class Layout>
concept PackedYuv = requires {
  Layout::kY0;
};

}  // namespace YImageFilter
