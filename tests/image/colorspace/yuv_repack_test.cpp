/*
 * Checks how the routines of the table pack and split YUV samples, derive them from RGB24, and
 * enlarge or interleave planes. Most inputs are short strings in which digits stand for luma,
 * lower case for U and upper case for V, so an expected string shows which sample went where.
 * Where a stride exceeds the row, the filler left in the gap shows that nothing was written there.
 */
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "image/colorspace/rgb2rgb_table.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

const Rgb2RgbRoutines& Routines() {
  rgb2rgb_init();
  return Rgb2RgbRoutineTable;
}

// Letters stand for samples, so that the order can be read.
const uint8_t* Samples(const char* letters) { return reinterpret_cast<const uint8_t*>(letters); }
uint8_t* Samples(std::string& letters) { return reinterpret_cast<uint8_t*>(letters.data()); }

// For the third row the 4:2:0 routines use the second chroma row (c, d), but yuv422ptoyuy2 uses
// the third (e, f).
TEST(YuvRepack, PacksPlanesInEachOrderAndRepeatsChromaRows) {
  const std::pair<PlanarPackRoutine, const char*> cases[] = {
      {Routines().yv12toyuy2, "0a1A2b3B.4a5A6b7B.8c9C+d-D"},
      {Routines().yv12touyvy, "a0A1b2B3.a4A5b6B7.c8C9d+D-"},
      {Routines().yv12tovyuy, "A0a1B2b3.A4a5B6b7.C8c9D+d-"},
      {Routines().yv12toyvyu, "0A1a2B3b.4A5a6B7b.8C9c+D-d"},
      {Routines().yuv422ptoyuy2, "0a1A2b3B.4c5C6d7D.8e9E+f-F"},
  };
  for (const auto& [pack, expected] : cases) {
    std::string dst(26, '.');
    pack(Samples("0123 4567 89+-"), Samples("ab cd ef"), Samples("AB CD EF"), Samples(dst), 4, 3, 5,
         3, 9);
    EXPECT_EQ(dst, expected);
  }
}

// A luma stride of 0 repeats one luma row, so only chroma tells the rows apart: row 3 still shows
// a and b, row 4 moves on to c and d.
TEST(YuvRepack, Yvu9ChromaServesFourColumnsOfFourRows) {
  std::string dst(5 * 17, '.');
  Routines().yvu9toyuy2(Samples("01234567"), Samples("ab cd"), Samples("AB  CD"), Samples(dst), 4,
                        5, 0, 3, 4, 17);
  EXPECT_EQ(dst.substr(3 * 17), "0a1A2a3A4b5B6b7B.0c1C2c3C4d5D6d7D.");
}

TEST(YuvRepack, Yuy2ChromaComesFromTheUpperRowOnly) {
  std::string y(10, '.'), u(3, '.'), v(3, '.');
  Routines().yuy2toyv12(Samples("0a1A2b3B 4c5C6d7D"), Samples(y), Samples(u), Samples(v), 4, 2, 5,
                        3, 9);
  EXPECT_EQ(y + u + v, "0123.4567.ab.AB.");
}

// Red gives 91 and 239, green 55 and 35; mixing in the blue, black or white neighbours would
// change them.
TEST(YuvRepack, Rgb24ChromaComesFromTheTopLeftPixelOnly) {
  const Bytes src = {
      0,   0,   255, 255, 0,   0,    // Red, blue,
      0,   255, 0,   0,   0,   0,    // green, black.
      255, 255, 255, 255, 255, 255,  // White
      255, 255, 255, 255, 255, 255,
  };
  Bytes y(8), u(2), v(2);
  Routines().rgb24toyv12(src.data(), y.data(), u.data(), v.data(), 4, 2, 4, 2, 12);
  EXPECT_THAT(y, ElementsAre(81, 40, 144, 16, 235, 235, 235, 235));
  EXPECT_THAT(u, ElementsAre(91, 55));
  EXPECT_THAT(v, ElementsAre(239, 35));
}

// Inner values weigh the nearest sample 3 and the diagonal one 1: (3 * 0 + 12) / 4 = 3. Along the
// border the neighbour on the edge is used: (3 * 0 + 4) / 4 = 1.
TEST(YuvRepack, DoublesAPlaneWithDiagonalWeights) {
  const Bytes src = {0, 4, 99, 8, 12};
  Bytes dst(20, 99);
  Routines().planar2x(src.data(), dst.data(), 2, 2, 3, 5);
  EXPECT_THAT(dst, ElementsAre(0, 1, 3, 4, 99,   //
                               2, 3, 5, 6, 99,   //
                               6, 7, 9, 10, 99,  //
                               8, 9, 11, 12, 99));
}

TEST(YuvRepack, InterleavesAndRepeatsTwoPlanesByTheirOwnStrides) {
  std::string both(10, '.');
  Routines().interleavebytes(Samples("ab cd"), Samples("AB  CD"), Samples(both), 2, 2, 3, 4, 5);
  EXPECT_EQ(both, "aAbB.cCdD.");

  std::string u(15, '.'), v(18, '.');
  // The height of 6 gives three output rows, and the third already shows the second source row.
  Routines().uvplanes2x(Samples("ab cd"), Samples("AB  CD"), Samples(u), Samples(v), 4, 6, 3, 4, 5,
                        6);
  EXPECT_EQ(u, "aabb.aabb.ccdd.");
  EXPECT_EQ(v, "AABB..AABB..CCDD..");
}

}  // namespace
}  // namespace YImageFilter
