// The routines to and from packed 4:2:2: worked examples, and the vector code against the portable.
#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <vector>

#include "image/colorspace/packed_yuv_to_rgb.h"
#include "image/colorspace/rgb_to_yuy2.h"
#include "image/colorspace/yv12_yuy2.h"
#include "tests/image/noise_plane.h"
#include "tests/image/simd_levels.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;
using Guard = GuardedBuffer::Guard;
using testing::ElementsAre;
using enum ColorMatrix;

// The U of each YUY2 row, for a frame two pixels wide. Also checks that a flat V stays as it is.
Bytes ChromaOfYuy2Rows(Yv12ToYuy2Routine routine, const Bytes& u) {
  // Every chroma row covers two luma rows, so n samples of U, one to a row, make a frame of 2n
  // rows.
  const int height = 2 * static_cast<int>(u.size());
  const GuardedBuffer y(2 * height), guardedU(u), dst(4 * height);
  const Bytes v(u.size(), 77);
  // The strides are 2 for luma, 1 for both chroma planes and 4 for the output, which is just the
  // size of a row in each.
  routine(y.data(), guardedU.data(), v.data(), 2, 2, 1, dst.data(), 4, height);
  Bytes result;
  for (int row = 0; row < height; ++row) {
    // Each row is a single group Y U Y V, so U is byte 1 and V is byte 3.
    result.push_back(dst.data()[4 * row + 1]);
    EXPECT_EQ(dst.data()[4 * row + 3], 77);
  }
  return result;
}

// Inside the frame a row takes three parts of its own chroma row and one part of the nearer
// neighbour: row 2 is (0 + 3 * 100) / 4 = 75 and row 3 is (3 * 100 + 200) / 4 = 125. The first two
// and last two rows have their chroma copied, so a single chroma row serves both rows unchanged.
// In the last case 3 / 4 gives 1, so the result is not simply cut off.
TEST(Yv12ToYuy2, ChromaIsInterpolatedExceptAtTheEdges) {
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_isse, {0, 100, 200, 240}),
              ElementsAre(0, 0, 75, 125, 175, 210, 240, 240));
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_mmx, {9}), ElementsAre(9, 9));
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_mmx, {0, 0, 3}), ElementsAre(0, 0, 0, 1, 3, 3));
}

// Even and odd chroma rows are interpolated as separate pictures. The even ones, 0, 100 and 200,
// give rows 4 and 6 as 75 and 125, while the odd ones, 8, 16 and 32, give rows 5 and 7 as (8 + 3 *
// 16) / 4 = 14 and (3 * 16 + 32) / 4 = 20. The first four and last four rows are copies.
TEST(Yv12ToYuy2, InterlacedChromaStaysInItsField) {
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_isse_interlaced, {0, 8, 100, 16, 200, 32}),
              ElementsAre(0, 8, 0, 8, 75, 14, 125, 20, 200, 32, 200, 32));
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_mmx_interlaced, {1, 2, 3, 4}),
              ElementsAre(1, 2, 1, 2, 3, 4, 3, 4));
  // Six rows leave half a group of four at the end, and both of its rows take the one chroma row
  // that is left.
  EXPECT_THAT(ChromaOfYuy2Rows(yv12_to_yuy2_mmx_interlaced, {1, 2, 3}),
              ElementsAre(1, 2, 1, 2, 3, 3));
}

// The U plane of a frame two pixels wide. Also checks that the luma is copied.
Bytes ChromaOfYv12Rows(Yuy2ToYv12Routine routine, const Bytes& uOfRows) {
  const int height = static_cast<int>(uOfRows.size());
  Bytes src, luma;
  for (const uint8_t u : uOfRows) {
    // The luma bytes count up from 0, so a sample that lands in the wrong place shows in the
    // comparison.
    const auto left = static_cast<uint8_t>(luma.size()), right = static_cast<uint8_t>(left + 1);
    src.insert(src.end(), {left, u, right, 77});
    luma.insert(luma.end(), {left, right});
  }
  const GuardedBuffer guarded(src), y(2 * height), u(height / 2), v(height / 2);
  routine(guarded.data(), 4, 4, y.data(), u.data(), v.data(), 2, 1, height);
  EXPECT_EQ(y.Bytes(), luma);
  EXPECT_THAT(v.Bytes(), testing::Each(77));
  return u.Bytes();
}

// The progressive routine gives (10 + 11 + 1) / 2 = 11. The interlaced one weights the two rows of
// a field 3 to 1 in the even field, (3 * 100 + 0) / 4 = 75, and 1 to 3 in the odd field, (240 + 3
// * 200) / 4 = 210. The two rows left after whole groups of four are averaged plainly, (10 + 21 +
// 1) / 2 = 16.
TEST(Yuy2ToYv12, ChromaIsTheMeanRoundedUpOrABlendWithinTheField) {
  EXPECT_THAT(ChromaOfYv12Rows(yuy2_to_yv12_isse, {10, 11, 0, 255}), ElementsAre(11, 128));
  EXPECT_THAT(
      ChromaOfYv12Rows(yuy2_to_yv12_isse_interlaced, {100, 240, 0, 200, 0, 0, 0, 0, 10, 21}),
      ElementsAre(75, 210, 0, 0, 16));
}

Bytes Rgb24ToYuy2(const Bytes& bgr, ColorMatrix matrix = kBt601Limited) {
  const int width = static_cast<int>(bgr.size()) / 3;
  Bytes result(2 * width);
  // With a height of 1 no stride is ever needed to reach a second row, so both can be 0.
  mmx_ConvertRGB24toYUY2(bgr.data(), result.data(), 0, 0, width, 1, matrix);
  return result;
}

TEST(RgbToYuy2, PureColoursGiveTheirKnownValues) {
  const struct {
    ColorMatrix matrix;
    uint8_t red, green, blue, y, u, v;
  } cases[] = {
      {kBt601Limited, 255, 255, 255, 235, 128, 128}, {kBt601Limited, 0, 0, 0, 16, 128, 128},
      {kBt601Limited, 255, 0, 0, 81, 90, 240},       {kBt601Limited, 0, 255, 0, 145, 53, 34},
      {kBt601Limited, 0, 0, 255, 41, 240, 110},      {kBt601Limited, 0, 255, 255, 170, 165, 16},
      {kBt601Full, 255, 255, 255, 255, 128, 128},    {kBt601Full, 255, 0, 0, 76, 85, 255},
      {kBt709Limited, 255, 0, 0, 63, 102, 240},      {kBt709Full, 255, 0, 0, 54, 99, 255},
  };
  // Both pixels of the pair have the same colour, so the shared chroma is that of the colour
  // itself.
  for (const auto& c : cases) {
    EXPECT_THAT(Rgb24ToYuy2({c.blue, c.green, c.red, c.blue, c.green, c.red}, c.matrix),
                ElementsAre(c.y, c.u, c.y, c.v));
  }
}

// White and black share a neutral chroma of 128. The red third pixel has only two bytes of output,
// its luma 81 and its U 90, with no room for a V.
TEST(RgbToYuy2, APairSharesItsChromaAndAnOddPixelGetsHalfAGroup) {
  EXPECT_THAT(Rgb24ToYuy2({255, 255, 255, 0, 0, 0, 0, 0, 255}),
              ElementsAre(235, 128, 16, 128, 81, 90));
}

// As 0xRRGGBB.
std::vector<int> Yuy2ToColours(const Bytes& row, ColorMatrix matrix = kBt601Limited) {
  const int rowBytes = static_cast<int>(row.size());
  std::vector<int> colours(rowBytes / 2);
  // The third argument is the address just past the last row, so one stride beyond the start makes
  // this a single row.
  mmx_ConvertYUY2toRGB32(row.data(), reinterpret_cast<uint8_t*>(colours.data()),
                         row.data() + rowBytes, rowBytes, 0, rowBytes, matrix);
  for (int& colour : colours) {
    // An int with a top byte of 255 is negative, and shifting it right brings in sign bits, so the
    // mask is needed before comparing.
    EXPECT_EQ(colour >> 24 & 0xFF, 255);
    colour &= 0xFFFFFF;
  }
  return colours;
}

TEST(PackedYuvToRgb, KnownValuesGiveTheirColours) {
  EXPECT_THAT(Yuy2ToColours({235, 128, 16, 128}), ElementsAre(0xFFFFFF, 0));
  EXPECT_THAT(Yuy2ToColours({81, 90, 81, 240}), ElementsAre(0xFE0000, 0xFE0000));
  // The second pixel is pink, not white, because its chroma lies halfway between the groups of
  // white and red.
  EXPECT_THAT(Yuy2ToColours({255, 128, 255, 128, 76, 85, 76, 255}, kBt601Full),
              ElementsAre(0xFFFFFF, 0xFFD9D9, 0xFF0000, 0xFF0000));
  EXPECT_THAT(Yuy2ToColours({63, 102, 63, 240}, kBt709Limited), ElementsAre(0xFF0100, 0xFF0100));
  EXPECT_THAT(Yuy2ToColours({54, 99, 54, 255}, kBt709Full), ElementsAre(0xFF0000, 0xFF0000));
}

// An even pixel uses the chroma of its own group and an odd one the mean with the next group: U is
// (128 + 200) / 2 = 164 and V is (56 + 128) / 2 = 92 for kBetween. The last pixel keeps its own.
TEST(PackedYuvToRgb, OddPixelsLieBetweenTwoGroups) {
  constexpr int kGrey = 0x808080, kBetween = 0x478FC9, kOwn = 0x0D9EFF;
  EXPECT_THAT(Yuy2ToColours({126, 128, 126, 128, 126, 200, 126, 56, 126, 128, 126, 128}),
              ElementsAre(kGrey, kBetween, kOwn, kBetween, kGrey, kGrey));
  // No whole group follows the last one, or the only pixel.
  EXPECT_THAT(Yuy2ToColours({126, 200, 126, 56, 126, 0}), ElementsAre(kOwn, kOwn, kOwn));
  // A lone pixel has no V, so its U of 0 is ignored too and the result is grey.
  EXPECT_THAT(Yuy2ToColours({126, 0}), ElementsAre(kGrey));
}

// All planes that a routine may need, filled with the same noise for the same size.
struct Frames {
  Frames(int frameWidth, int frameHeight, int rgbBytes, bool flipped)
      : width(frameWidth),
        height(frameHeight),
        random(width),
        rgb(width * rgbBytes, height, 5, flipped, Guard::kAfter, random),
        packed(2 * width, height, 3, !flipped, Guard::kAfter, random),
        y(width, height, 1, flipped, Guard::kAfter, random),
        u(width / 2, height / 2, 2, flipped, Guard::kAfter, random),
        v(width / 2, height / 2, 2, flipped, Guard::kAfter, random) {}

  const int width;
  const int height;
  // Members are initialised in the order of their declaration, so the generator must stand after
  // its seed, the width, and before the planes that are given it.
  std::minstd_rand random;
  NoisePlane rgb, packed, y, u, v;
};

// The padding is compared too, so a write into it shows.
void ExpectTheSameAtEveryLevel(int rgbBytes, const std::function<void(const Frames&)>& convert) {
  // The widths lie on, just below and just above multiples of 8 and 16, to exercise the handling
  // of leftover pixels.
  for (const int width : {1, 8, 9, 10, 16, 17, 18, 33, 1400}) {
    std::vector<Bytes> portable;
    ForEachSimdLevel([&] {
      // A new frame for each level begins with the same noise, since the width is the seed. Even
      // widths flip all planes but the packed one, and odd widths flip just that.
      const Frames f(width, width > 100 ? 4 : 14, rgbBytes, width % 2 == 0);
      convert(f);
      const std::vector<Bytes> result = {f.rgb.memory.Bytes(), f.packed.memory.Bytes(),
                                         f.y.memory.Bytes(), f.u.memory.Bytes(),
                                         f.v.memory.Bytes()};
      // The result of the first level becomes the reference for the levels after it.
      if (portable.empty()) portable = result;
      EXPECT_TRUE(result == portable) << "width " << width;
    });
  }
}

TEST(PackedYuvVectorCode, AgreesWithThePortableBetweenYv12AndYuy2) {
  for (const Yv12ToYuy2Routine routine : {yv12_to_yuy2_isse, yv12_to_yuy2_isse_interlaced}) {
    // A pixel size of 0 leaves the RGB plane without pixels, as it takes no part here.
    ExpectTheSameAtEveryLevel(0, [&](const Frames& f) {
      routine(f.y.top, f.u.top, f.v.top, f.width, f.y.stride, f.u.stride, f.packed.top,
              f.packed.stride, f.height);
    });
  }
  for (const Yuy2ToYv12Routine routine : {yuy2_to_yv12_isse, yuy2_to_yv12_isse_interlaced}) {
    ExpectTheSameAtEveryLevel(0, [&](const Frames& f) {
      // The second argument is the length of a packed row in bytes, not pixels.
      routine(f.packed.top, 2 * f.width, f.packed.stride, f.y.top, f.u.top, f.v.top, f.y.stride,
              f.u.stride, f.height);
    });
  }
}

constexpr ColorMatrix kMatrices[] = {kBt601Limited, kBt709Limited, kBt601Full, kBt709Full};

TEST(PackedYuvVectorCode, AgreesWithThePortableFromRgb) {
  const std::pair<RgbToYuy2Routine, int> routines[] = {{mmx_ConvertRGB24toYUY2, 3},
                                                       {mmx_ConvertRGB32toYUY2, 4}};
  for (const auto& [routine, rgbBytes] : routines) {
    for (const ColorMatrix matrix : kMatrices) {
      ExpectTheSameAtEveryLevel(rgbBytes, [&, convert = routine](const Frames& f) {
        convert(f.rgb.top, f.packed.top, f.rgb.stride, f.packed.stride, f.width, f.height, matrix);
      });
    }
  }
}

TEST(PackedYuvVectorCode, AgreesWithThePortableToRgb) {
  const std::pair<PackedYuvToRgbRoutine, int> routines[] = {{mmx_ConvertYUY2toRGB24, 3},
                                                            {mmx_ConvertYUY2toRGB32, 4},
                                                            {mmx_ConvertUYVYtoRGB24, 3},
                                                            {mmx_ConvertUYVYtoRGB32, 4}};
  for (const auto& [routine, rgbBytes] : routines) {
    for (const ColorMatrix matrix : kMatrices) {
      ExpectTheSameAtEveryLevel(rgbBytes, [&, convert = routine](const Frames& f) {
        // Indexing one row past the last gives the end address in the direction in which the plane
        // runs, so it also fits a flipped frame.
        convert(f.packed.top, f.rgb.top, f.packed[f.height], f.packed.stride, f.rgb.stride,
                2 * f.width, matrix);
      });
    }
  }
}

}  // namespace
}  // namespace YImageFilter
