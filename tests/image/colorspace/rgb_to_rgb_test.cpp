/*
 * Checks palette expansion and the packed RGB converters against independently computed results.
 * Each converter stands in a table beside a small rule that maps one pixel, read as a
 * little-endian number, to its converted value; a loop gives random rows to the converter and the
 * same pixels to the rule, then compares the bytes. Buffers that end at a guard catch accesses
 * past a row. A few hand-written pixels pin down exact bytes without going through the rules.
 */
#include "image/colorspace/rgb_to_rgb.h"

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "image/colorspace/palette.h"
#include "image/colorspace/rgb2rgb_table.h"
#include "tests/support/guarded_buffer.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;

// Fills outputs beforehand, so a byte that a routine skips can be told from one it writes as 0.
constexpr uint8_t kOld = 0xEE;

// Index 1 finds 10, 20, 30, 40 at offset 4; the 32-bit routines write three of these and leave the
// fourth output byte alone. For 16-bit entries the bgr routines copy and the rgb ones swap the
// bytes, so 0x34, 0x12 becomes 0x12, 0x34.
TEST(Palette, ExpandsIndicesInTheByteOrderOfEachRoutine) {
  Bytes colours(1024);
  std::memcpy(&colours[4], "\x0A\x14\x1E\x28", 4);
  std::iota(colours.end() - 4, colours.end(), 1);
  Bytes words(512);
  std::memcpy(&words[2], "\x34\x12", 2);
  std::iota(words.end() - 2, words.end(), 1);

  const std::tuple<PaletteRowRoutine, Bytes, Bytes> cases[] = {
      {palette8torgb32, colours, {10, 20, 30, kOld, 1, 2, 3, kOld}},
      {palette8tobgr32, colours, {30, 20, 10, kOld, 3, 2, 1, kOld}},
      {palette8torgb24, colours, {10, 20, 30, 1, 2, 3}},
      {palette8tobgr24, colours, {30, 20, 10, 3, 2, 1}},
      {palette8torgb16, words, {0x12, 0x34, 2, 1}},
      {palette8torgb15, words, {0x12, 0x34, 2, 1}},
      {palette8tobgr16, words, {0x34, 0x12, 1, 2}},
      {palette8tobgr15, words, {0x34, 0x12, 1, 2}},
  };
  const GuardedBuffer indices(Bytes{1, 255});
  for (const auto& [expand, entries, expected] : cases) {
    const GuardedBuffer palette(entries);
    const GuardedBuffer row(Bytes(expected.size(), kOld));
    // A count of 0 must touch nothing: both pointers already stand at the end of their buffers.
    EXPECT_EQ(expand(indices.end(), row.end(), 0, palette.data()), 0);
    EXPECT_EQ(expand(indices.data(), row.data(), 2, palette.data()), 2);
    EXPECT_EQ(row.Bytes(), expected);
  }
}

// Pixels of any size, as little-endian numbers.
using PixelRule = uint32_t (*)(uint32_t p);

constexpr uint32_t Of(uint32_t byte0, uint32_t byte1, uint32_t byte2) {
  return (byte0 & 0xFF) | (byte1 & 0xFF) << 8 | (byte2 & 0xFF) << 16;
}

uint32_t Same(uint32_t p) { return p & 0xFFFFFF; }
uint32_t Reversed(uint32_t p) { return Of(p >> 16, p >> 8, p); }
uint32_t To16(uint32_t p) { return (p >> 8 & 0xF800) | (p >> 5 & 0x7E0) | (p >> 3 & 0x1F); }
uint32_t To15(uint32_t p) { return (p >> 9 & 0x7C00) | (p >> 6 & 0x3E0) | (p >> 3 & 0x1F); }
uint32_t From16(uint32_t p) { return Of(p << 3, p >> 3 & 0xFC, p >> 8 & 0xF8); }
uint32_t From15(uint32_t p) { return Of(p << 3, p >> 2 & 0xF8, p >> 7 & 0xF8); }

template <PixelRule first, PixelRule second>
uint32_t Both(uint32_t p) {
  return second(first(p));
}

struct RowCase {
  RgbRowRoutine convert;
  int srcBytes;
  int dstBytes;
  PixelRule rule;
};

// Same expects a fourth byte of 0 from rgb24to32, while rgb32tobgr32 must leave that byte at kOld.
// The sum for rgb15to16 moves red and green up one bit by doubling them: 0x7FFF + 0x7FE0 = 0xFFDF.
std::vector<RowCase> RowCases() {
  // The cases copy pointers out of the table, so it has to be set up first.
  rgb2rgb_init();
  const Rgb2RgbRoutines& table = Rgb2RgbRoutineTable;
  return {
      {table.rgb24to32, 3, 4, Same},
      {table.rgb32to24, 4, 3, Same},
      {table.rgb15to16, 2, 2, [](uint32_t p) { return (p & 0x7FFF) + (p & 0x7FE0); }},
      {table.rgb16to15, 2, 2, [](uint32_t p) { return (p >> 1 & 0x7FE0) | (p & 0x1F); }},
      {table.rgb32to16, 4, 2, To16},
      {table.rgb24to16, 3, 2, To16},
      {table.rgb32to15, 4, 2, To15},
      {table.rgb24to15, 3, 2, To15},
      {table.rgb32tobgr16, 4, 2, Both<Reversed, To16>},
      {table.rgb24tobgr16, 3, 2, Both<Reversed, To16>},
      {table.rgb32tobgr15, 4, 2, Both<Reversed, To15>},
      {table.rgb24tobgr15, 3, 2, Both<Reversed, To15>},
      {table.rgb15to24, 2, 3, From15},
      {table.rgb15to32, 2, 4, From15},
      {table.rgb16to24, 2, 3, From16},
      {table.rgb16to32, 2, 4, From16},
      {table.rgb32tobgr32, 4, 4, [](uint32_t p) { return Reversed(p) | uint32_t{kOld} << 24; }},
      {table.rgb24tobgr24, 3, 3, Reversed},
      {rgb32tobgr24, 4, 3, Reversed},
      {rgb16tobgr32, 2, 4, Both<From16, Reversed>},
      {rgb16tobgr24, 2, 3, Both<From16, Reversed>},
      {rgb15tobgr32, 2, 4, Both<From15, Reversed>},
      {rgb15tobgr24, 2, 3, Both<From15, Reversed>},
      {rgb16tobgr16, 2, 2, [](uint32_t p) { return (p & 0x7E0) | p >> 11 | p << 11; }},
      {rgb15tobgr15, 2, 2,
       [](uint32_t p) { return (p >> 10 & 0x1F) | (p & 0x1F) << 10 | (p & 0x3E0); }},
      {rgb15tobgr16, 2, 2, [](uint32_t p) { return (p >> 10 & 0x1F) | (p & 0x3E0) | p << 11; }},
  };
}

TEST(RgbToRgb, EachConverterFollowsItsRuleAndLeavesAPartialPixelAlone) {
  constexpr int kPixels = 101;
  std::minstd_rand random;
  int number = 0;
  for (const auto& [convert, srcBytes, dstBytes, rule] : RowCases()) {
    // One byte short of 102 pixels: at three bytes each, 305 bytes hold 101 pixels and two bytes
    // left over. The output has room for 101, so writing one more would hit the guard.
    const GuardedBuffer src((kPixels + 1) * srcBytes - 1);
    for (uint8_t& byte : src) byte = random() >> 8;
    Bytes expected(kPixels * dstBytes);
    for (int x = 0; x < kPixels; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, src.data() + x * srcBytes, srcBytes);
      pixel = rule(pixel);
      // Takes just the low bytes, which lets a rule such as p << 11 leave bits above the pixel.
      std::memcpy(&expected[x * dstBytes], &pixel, dstBytes);
    }
    const GuardedBuffer dst(Bytes(expected.size(), kOld));
    convert(src.data(), dst.data(), src.size());
    EXPECT_EQ(dst.Bytes(), expected) << "case " << number;
    ++number;
  }
}

// In rgb8tobgr8 the middle bits 0x38 stay, 0xC0 moves down to 0x06 and 0x03 up to 0xC0; 0x04 has
// no place in the result and is lost.
TEST(RgbToRgb, KnownPixels) {
  const std::tuple<RgbRowRoutine, Bytes, Bytes> cases[] = {
      {rgb32to16, {0xFF, 0, 0xFF, 0}, {0x1F, 0xF8}},
      {rgb32to15, {0xFF, 0, 0xFF, 0}, {0x1F, 0x7C}},
      {rgb15to16, {0xFF, 0x7F}, {0xDF, 0xFF}},
      {rgb15to24, {0xFF, 0x7F}, {248, 248, 248}},
      {rgb8tobgr8, {0xC0, 0x38, 0x03, 0x04}, {0x06, 0x38, 0xC0, 0x00}},
  };
  for (const auto& [convert, src, expected] : cases) {
    Bytes dst(expected.size());
    convert(src.data(), dst.data(), src.size());
    EXPECT_EQ(dst, expected);
  }
}

}  // namespace
}  // namespace YImageFilter
