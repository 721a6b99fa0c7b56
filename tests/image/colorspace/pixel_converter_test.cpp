/*
 * Checks which mode TpixelConverter selects for a pair of formats, what it returns and what it
 * writes. The helper class turns a frame held in one buffer into the plane and stride arrays of
 * the converter, filling in the first plane alone, so the converter has to find the chroma planes
 * itself. A palette travels as the fourth source plane and has to be set on the helper before a
 * paletted frame can be converted. The tests then cover plane order, flipping, fields, odd sizes,
 * palettes, CLJR unpacking and the reuse of the intermediate buffer.
 */
#include "image/colorspace/pixel_converter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/allocation_watch.h"
#include "tests/support/guarded_buffer.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

constexpr ColorSpaceId kYv12 = CS_YV12 | CS_ADJ;
// The two planar kinds differ in the order of the chroma planes: U comes first with CS_VU and V
// comes first without it.
constexpr ColorSpaceId kI420 = CS_YV12 | CS_ADJ | CS_VU;

// Frames in one buffer each, without padding.
class Engine {
 public:
  Engine(int width, int height) : width_(width), engine_(width, height) {}

  int Convert(ColorSpaceId in, const uint8_t* src, ColorSpaceId out, uint8_t* dst) {
    const uint8_t* const srcPlanes[] = {src, nullptr, nullptr, palette};
    // The planes and strides not named here become null and 0.
    uint8_t* const dstPlanes[kMaxPlanes] = {dst};
    const int srcStrides[kMaxPlanes] = {StrideOf(in)};
    const int dstStrides[kMaxPlanes] = {StrideOf(out)};
    return engine_.Convert(in, srcPlanes, srcStrides, out, dstPlanes, dstStrides);
  }

  Bytes Converted(ColorSpaceId in, const Bytes& frame, ColorSpaceId out, size_t size) {
    const GuardedBuffer src(frame), dst(size);
    // A successful conversion returns the number of rows, so this helper is only for pairs that
    // can be converted.
    EXPECT_EQ(Convert(in, src.data(), out, dst.data()), engine_.Height());
    return dst.Bytes();
  }

  std::string ModeName() const { return TpixelConverter::ModeName(engine_.Mode()); }

  const uint8_t* palette = nullptr;

 private:
  int StrideOf(ColorSpaceId flags) const {
    const TcolorSpaceInfo* info = ColorSpaceInfoByFlags(flags);
    // CLJR stores four pixels in four bytes, so a row is rounded up to whole groups: 6 pixels take
    // 8 bytes. Kinds without an entry in the table get a stride of 0.
    if (flags & CS_CLJR) return (width_ + 3) & ~3;
    return info ? info->Bpp * width_ : 0;
  }

  int width_;
  TpixelConverter engine_;
};

TEST(PixelConverter, EachPairSelectsItsModeAndSaysWhetherItConverted) {
  // Choosing a mode and converting are checked apart, because a pair such as CS_422P to CS_ABGR
  // selects the fallback and still converts nothing.
  const struct {
    ColorSpaceId in, out;
    const char* mode;
    bool converts;
  } cases[] = {
      {kI420, CS_YUY2, "yv12_to_yuy2", true},
      {kI420, kYv12, "image_output", true},
      {kYv12, CS_ABGR, "image_output", true},
      {CS_YUY2, kI420, "yuy2_to_yv12", true},
      {CS_RGB32, CS_YUY2, "mmx_ConvertRGB32toYUY2", true},
      {CS_RGB24, CS_YUY2, "mmx_ConvertRGB24toYUY2", true},
      {CS_YUY2, CS_RGB32, "mmx_ConvertYUY2toRGB32", true},
      {CS_YUY2, CS_RGB24, "mmx_ConvertYUY2toRGB24", true},
      {CS_UYVY, CS_RGB32, "mmx_ConvertUYVYtoRGB32", true},
      {CS_UYVY, CS_RGB24, "mmx_ConvertUYVYtoRGB24", true},
      {CS_PAL8, CS_BGR15, "palette8torgb", true},
      {CS_CLJR, kYv12, "CLJR", true},
      {CS_RGB24 | CS_FLIPPED, kI420, "image_input", true},
      {CS_YUY2, CS_ABGR, "fallback", true},
      {CS_CLJR, CS_RGB16, "fallback", true},
      {CS_PAL8, kYv12, "fallback", true},
      {CS_PAL8, CS_RGBA, "fallback", true},
      {CS_422P | CS_ADJ, CS_ABGR, "fallback", false},
      {CS_ABGR, CS_BGR24, "fallback", false},
      {CS_YUY2, CS_UYVY, "none", false},
      {CS_RGB32, CS_RGB24, "none", false},
      {CS_444P | CS_ADJ, kYv12, "none", false},
      {CS_NV12, kYv12, "none", false},
      {kYv12, CS_NV12, "none", false},
      {CS_RGB32, CS_PAL8, "none", false},
      {kYv12, CS_CLJR, "none", false},
      {kYv12, 0, "none", false},
      {CS_INTERLACED, kYv12, "none", false},
      {CS_ABGR | CS_RGBA, kYv12, "none", false},
  };
  Engine engine(4, 2);
  // The source holds 4 x 2 pixels of up to 4 bytes, and the palette 256 entries of 4 bytes.
  const Bytes source(32, 100), palette(1024, 100);
  engine.palette = palette.data();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.in << " to " << c.out);
    // The output starts as all ones, which shows whether anything was written: a refused pair has
    // to leave each byte alone and return 0.
    Bytes result(32, 1);
    EXPECT_EQ(engine.Convert(c.in, source.data(), c.out, result.data()), c.converts ? 2 : 0);
    EXPECT_EQ(engine.ModeName(), c.mode);
    EXPECT_EQ(result != Bytes(32, 1), c.converts);
  }
}

TEST(PixelConverter, ModesThatDoNotExistAreUnknown) {
  // The cast makes values that no enumerator has, and each must still give a printable name.
  for (const int mode : {-1, 13, 16, 99}) {
    EXPECT_STREQ(TpixelConverter::ModeName(static_cast<PixelConverterMode>(mode)), "unknown");
  }
}

TEST(PixelConverter, ModifiersRearrangeThePlanesOfEitherSide) {
  // Eight bytes of luma are followed by two chroma planes of two bytes each.
  const Bytes frame = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 20, 21};
  Engine engine(2, 4);
  EXPECT_EQ(engine.Converted(kYv12, frame, kYv12, 12), frame);
  EXPECT_THAT(engine.Converted(kI420, frame, kYv12, 12),
              ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 10, 11));
  // Flipping reverses the rows within each plane but not the order of the planes, so 10, 11
  // becomes 11, 10 and still comes first.
  EXPECT_THAT(engine.Converted(kI420, frame, kI420 | CS_FLIPPED, 12),
              ElementsAre(7, 8, 5, 6, 3, 4, 1, 2, 11, 10, 21, 20));
}

TEST(PixelConverter, TheLastRowOfAnOddHeightIsLeftOut) {
  Engine engine(2, 3);
  // The input has just two luma rows, with chroma from byte 4 on, so the plane positions too must
  // follow the even height of 2. The third output row stays zero.
  EXPECT_THAT(engine.Converted(kI420, {1, 2, 3, 4, 10, 20}, CS_YUY2, 12),
              ElementsAre(1, 10, 2, 20, 3, 10, 4, 20, 0, 0, 0, 0));
}

// The chroma alternates between the fields, so rows 0 and 2 share 10 and rows 1 and 3 share 90. A
// progressive conversion would give rows 0 and 1 the same chroma.
TEST(PixelConverter, TheInterlacedBitPicksTheRoutinesThatKeepTheFieldsApart) {
  const Bytes planar = {1, 1, 2, 2, 3, 3, 4, 4, 10, 90, 20, 80};
  const Bytes yuy2 = {1, 10, 1, 20, 2, 90, 2, 80, 3, 10, 3, 20, 4, 90, 4, 80};
  const Bytes uyvy = {10, 1, 20, 1, 90, 2, 80, 2, 10, 3, 20, 3, 90, 4, 80, 4};
  Engine engine(2, 4);
  EXPECT_NE(engine.Converted(kI420, planar, CS_YUY2, 16), yuy2);
  EXPECT_EQ(engine.Converted(kI420 | CS_INTERLACED, planar, CS_YUY2, 16), yuy2);
  EXPECT_EQ(engine.Converted(CS_YUY2 | CS_INTERLACED, yuy2, kI420, 12), planar);
  // The bit is set on the output side alone here, and on the input side alone above; either is
  // enough.
  EXPECT_EQ(engine.Converted(kI420, planar, CS_UYVY | CS_INTERLACED, 16), uyvy);
  EXPECT_EQ(engine.Converted(CS_UYVY | CS_INTERLACED, uyvy, kI420, 12), planar);
  // YUY2 to CS_ABGR takes the fallback, and must give the same pixels as the direct conversion
  // from planar.
  EXPECT_EQ(engine.Converted(CS_YUY2 | CS_INTERLACED, yuy2, CS_ABGR | CS_INTERLACED, 32),
            engine.Converted(kI420, planar, CS_ABGR | CS_INTERLACED, 32));
}

TEST(PixelConverter, APaletteGoesWithTheFrameAndIsNeverFlipped) {
  Bytes palette(1024);
  // Entry 0 stays black and entry 1 becomes white.
  std::fill_n(&palette[4], 3, 255);
  const Bytes frame = {0, 1, 1, 1};
  Engine engine(2, 2);
  Bytes result(6);
  // Without a palette the conversion is refused with 0.
  EXPECT_EQ(engine.Convert(CS_PAL8, frame.data(), kI420, result.data()), 0);
  engine.palette = palette.data();
  // The rows 0 1 and 1 1 change places, so black, luma 16, moves to the second row. A reversed
  // palette would change the colours.
  EXPECT_THAT(engine.Converted(CS_PAL8 | CS_FLIPPED, frame, kI420, 6),
              ElementsAre(235, 235, 16, 235, 128, 128));
}

TEST(PixelConverter, TheOutputKindPicksThePaletteRoutine) {
  const std::pair<ColorSpaceId, Bytes> cases[] = {
      {CS_RGB32, {1, 2, 3, 0}}, {CS_BGR32, {3, 2, 1, 0}}, {CS_RGB24, {1, 2, 3}},
      {CS_BGR24, {3, 2, 1}},    {CS_RGB16, {2, 1}},       {CS_BGR16, {1, 2}},
      {CS_RGB15, {2, 1}},       {CS_BGR15, {1, 2}},
  };
  // One entry is enough because every pixel has index 0. Its fourth byte never reaches the output:
  // the 32-bit kinds write 0 there.
  const Bytes firstEntry = {1, 2, 3, 4};
  Engine engine(1, 2);
  engine.palette = firstEntry.data();
  for (const auto& [kind, pixel] : cases) {
    // The frame has two rows, of which only the first is compared.
    Bytes row = engine.Converted(CS_PAL8, {0, 0}, kind, 2 * pixel.size());
    row.resize(pixel.size());
    EXPECT_EQ(row, pixel) << std::hex << kind;
  }
}

TEST(PixelConverter, TheIntermediateIsAllocatedOnceAndAgainAfterALackOfMemory) {
  const Bytes source(2 * 64 * 64);
  Bytes result(4 * 64 * 64);
  Engine engine(64, 64);
  const auto convert = [&](ColorSpaceId modifier) {
    return engine.Convert(CS_YUY2 | modifier, source.data(), CS_ABGR, result.data());
  };
  {
    // The first call fails for lack of memory and the second succeeds, so a failure must leave the
    // converter able to try again.
    const AllocationWatch noMemory(64 * 64);
    EXPECT_EQ(convert(0), 0);
    EXPECT_EQ(convert(0), 64);
  }
  // The buffer exists by now, so neither a repeated call nor one with a changed modifier may
  // allocate.
  const AllocationWatch watch;
  EXPECT_EQ(convert(0), 64);
  EXPECT_EQ(convert(CS_FLIPPED), 64);
  EXPECT_EQ(watch.Count(), 0u);
}

Bytes CljrGroups(std::initializer_list<uint32_t> groups) {
  Bytes bytes;
  for (const uint32_t group : groups) {
    // The highest byte goes first in memory, so that the groups can be written as numbers.
    for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(group >> shift));
  }
  return bytes;
}

// From the top bit down a group holds four 5-bit lumas, last pixel first, then 6 bits of U and 6
// of V. Luma is scaled by 8 and chroma by 4: 1 << 12 makes the first pixel 8, and 20 << 6 makes U
// 80. After flipping, the other row is the lower one, so U becomes 10 * 4 = 40.
TEST(Cljr, TheLastPixelComesFirstAndTheLowerRowGivesTheChroma) {
  Engine engine(4, 2);
  EXPECT_THAT(engine.Converted(CS_CLJR, CljrGroups({0x08000000, 0xFFFFFFFF}), kI420, 12),
              ElementsAre(0, 0, 0, 8, 248, 248, 248, 248, 252, 252, 252, 252));
  const Bytes frame = CljrGroups({1 << 12 | 10 << 6 | 1, 2 << 17 | 20 << 6 | 2});
  EXPECT_THAT(engine.Converted(CS_CLJR, frame, kI420, 12),
              ElementsAre(8, 0, 0, 0, 0, 16, 0, 0, 80, 80, 8, 8));
  EXPECT_THAT(engine.Converted(CS_CLJR | CS_FLIPPED, frame, kI420, 12),
              ElementsAre(0, 16, 0, 0, 8, 0, 0, 0, 40, 40, 4, 4));
}

TEST(Cljr, PixelsBeyondTheWidthAreDropped) {
  // The second group of each row covers pixels 4 to 7, of which 6 and 7 are dropped. The last
  // group has U and V of 1, which gives 4 in the third chroma column.
  const Bytes frame = CljrGroups({0, 0xFFFFFFFF, 0, 0xFFFFF041});
  EXPECT_THAT(Engine(6, 2).Converted(CS_CLJR, frame, kI420, 18),
              ElementsAre(0, 0, 0, 0, 248, 248, 0, 0, 0, 0, 248, 248, 0, 0, 4, 0, 0, 4));
}

}  // namespace
}  // namespace YImageFilter
