/*
 * Tests sharpening and chroma enhancement of planar 4:2:0 frames through their C entry points.
 * Sharpening is compared with a plain per-sample definition, while the enhancement is checked
 * first at its lookup table and then on flat frames whose expected values come from that table.
 * Both filters need a successful Init before they change anything, and the tests also cover the
 * formats, sizes and processors for which a frame must come back unchanged.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "image/color_enhancement.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "platform/owned.h"
#include "tests/image/filter_frames.h"
#include "tests/image/simd_levels.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;

// Only luma changes. The first row, the last two rows and the outer columns are copied as they
// are, so a 2 x 2 frame has nothing to sharpen. Neighbours are read from the input, never from
// samples already sharpened.
Bytes SharpenedByDefinition(const FrameLayout& layout, const Bytes& frame) {
  Bytes result = frame;
  for (int y = 1; y < layout.height - 2; ++y) {
    for (int x = 1; x < layout.width - 1; ++x) {
      int box = 0;
      for (int i = 0; i < 9; ++i) box += frame[layout.Index(0, x + i % 3 - 1, y + i / 3 - 1)];
      // 7281 / 65536 is just under a ninth, so a flat area of 9 gives 81 * 7281 >> 16 = 8. The
      // detail is then 1, and 62 >> 5 adds 1 back, which keeps flat areas exact.
      const int blur = box * 7281 >> 16;
      const int detail = frame[layout.Index(0, x, y)] - blur;
      // The detail is amplified by 62 / 32, nearly double. The shift rounds negative values down,
      // so a detail of -1 becomes -2.
      result[layout.Index(0, x, y)] = std::clamp(blur + (detail * 62 >> 5), 0, 255);
    }
  }
  return result;
}

class Sharpen : public testing::Test {
 protected:
  // Sets the filter up anew for the layout on each call. A nonzero size error makes the size
  // passed to Process disagree with the image size given to Init.
  Bytes Sharpened(const FrameLayout& layout, const Bytes& frame, int sizeError = 0,
                  GuardedBuffer::Guard guard = GuardedBuffer::Guard::kAfter) {
    const BITMAPINFOHEADER format = FormatOf(layout);
    EXPECT_EQ(ImgSharpen_Init(filter_.get(), &format), 1);
    const auto process = [&](uint8_t* data) {
      ImgSharpen_Process(filter_.get(), data, format.biSizeImage + sizeError, layout.stride);
    };
    return Filtered(frame, process, guard);
  }

  const Owned<CImgSharpenFilter*, ImgSharpen_Destroy> filter_{ImgSharpen_Create()};
};

TEST_F(Sharpen, FollowsItsDefinitionAtAnySize) {
  for (const FrameLayout& layout : kAwkwardLayouts) {
    SCOPED_TRACE(layout.width);
    for (const auto guard : kBothGuards) {
      const Bytes frame = Noise(layout.Size(), static_cast<unsigned>(guard));
      EXPECT_EQ(Sharpened(layout, frame, 0, guard), SharpenedByDefinition(layout, frame));
    }
  }
}

TEST_F(Sharpen, LeavesAloneFlatFramesWrongSizesAndEverythingWithoutMmx) {
  constexpr FrameLayout kLayout = {24, 8};
  const Bytes flat = FlatFrame(kLayout, 9, 1, 2);
  EXPECT_EQ(Sharpened(kLayout, flat), flat);
  const Bytes noise = Noise(kLayout.Size(), 1);
  EXPECT_EQ(Sharpened(kLayout, noise, /*sizeError=*/1), noise);
  // Stays in force to the end of the test, so the last sharpening runs with no processor features
  // reported.
  const ScopedCpu cpu(SimdLevel::kPortable, /*flags=*/0);
  EXPECT_EQ(Sharpened(kLayout, noise), noise);

  const BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, 24, 24, 8);
  EXPECT_EQ(ImgSharpen_Init(filter_.get(), &rgb), 0);
}

// The table has a row of 256 entries for each value of the component, indexed by the other chroma
// component.
int Boosted(int component, int other) { return ChromaBoostTable()[component * 256 + other]; }

TEST(ChromaBoostTable, HasTheKnownEntries) {
  // Beside a neutral 128, components well away from it are pushed further out, as 96 to 88 and 160
  // to 168, while those close by are drawn in, as 124 to 126 and 132 to 130.
  const std::pair<int, int> besideGrey[] = {
      {60, 59},   {72, 68},   {80, 74},   {88, 81},   {96, 88},   {104, 97},
      {112, 108}, {116, 114}, {120, 121}, {124, 126}, {128, 127}, {132, 130},
      {136, 136}, {140, 143}, {144, 149}, {152, 159}, {160, 168}, {168, 175},
      {176, 181}, {184, 187}, {192, 193}, {196, 197}};
  for (const auto& [c, entry] : besideGrey) EXPECT_EQ(Boosted(c, 128), entry) << c;

  std::vector<std::array<int, 3>> rows96And160 = {{64, 96, 160},  {80, 94, 162},  {96, 91, 164},
                                                  {112, 89, 167}, {152, 90, 166}, {168, 93, 163},
                                                  {184, 95, 161}, {192, 96, 160}};
  // The push is strongest, 8 steps, over this whole stretch around grey, and it fades as the other
  // component moves away, down to none at 64 and 192.
  for (int o = 120; o <= 136; ++o) rows96And160.push_back({o, 88, 168});
  for (const auto& [o, of96, of160] : rows96And160) {
    EXPECT_EQ(Boosted(96, o), of96) << o;
    EXPECT_EQ(Boosted(160, o), of160) << o;
  }
}

TEST(ChromaBoostTable, MovesOnlyModerateColoursAndNeverFar) {
  for (int c = 0; c < 256; ++c) {
    for (int o = 0; o < 256; ++o) {
      // Outside these bounds an entry must equal its component exactly; inside them it may move by
      // at most 8.
      const bool fixed = c < 58 || c > 196 || o < 67 || o > 187;
      ASSERT_LE(std::abs(Boosted(c, o) - c), fixed ? 0 : 8) << c << ", " << o;
    }
  }
}

TEST(ColorEnhancement, RemapsEachOldPairAndOnlyWithAPlanarFormat) {
  const Owned<CColorEnhancement*, ImgColorEnhance_Destroy> filter(ImgColorEnhance_Create());
  const auto enhanced = [&](const FrameLayout& layout, const Bytes& frame) {
    return Filtered(frame, [&](uint8_t* data) {
      ImgColorEnhance_Process(filter.get(), data, static_cast<int>(frame.size()), layout.stride);
    });
  };
  constexpr FrameLayout kLayout = {10, 6};
  const Bytes grey = FlatFrame(kLayout, 50, 128, 128);
  BITMAPINFOHEADER format = MakeBitmapFormat(FourCc("NV12"), 12, 10, 6);
  EXPECT_EQ(ImgColorEnhance_Init(filter.get(), &format), 0);
  EXPECT_EQ(enhanced(kLayout, grey), grey);

  format.biCompression = FourCc("YV12");
  EXPECT_EQ(ImgColorEnhance_Init(filter.get(), &format), 1);
  // Each component is looked up with the old value of the other. For 96 and 128 that gives 88 and
  // 128; storing the 88 first would make the second lookup use the wrong column. The pair 40 and
  // 200 lies outside the range that moves.
  const std::array<uint8_t, 4> pairs[] = {
      {128, 128, 127, 127}, {96, 128, 88, 128}, {96, 96, 91, 91}, {40, 200, 40, 200}};
  for (const auto& [u, v, newU, newV] : pairs) {
    EXPECT_EQ(enhanced(kLayout, FlatFrame(kLayout, 50, u, v)), FlatFrame(kLayout, 50, newU, newV));
  }

  constexpr FrameLayout kOdd = {17, 13};
  format = I420Format(kOdd.width, kOdd.height);
  ImgColorEnhance_Init(filter.get(), &format);
  // The chroma planes of a 17 x 13 picture are 8 x 6, so this is the very last sample of the last
  // plane.
  EXPECT_EQ(enhanced(kOdd, FlatFrame(kOdd, 50, 96, 96))[kOdd.Index(2, 7, 5)], 91);
}

// The buffer is cut or lengthened at its end, where the guard lies.
TEST(ColorEnhancement, RefusesABufferShorterThanThePictureWhateverTheImageSize) {
  constexpr FrameLayout kLayout = {10, 6};
  BITMAPINFOHEADER format = I420Format(kLayout.width, kLayout.height);
  format.biSizeImage = 0;
  const Owned<CColorEnhancement*, ImgColorEnhance_Destroy> filter(ImgColorEnhance_Create());
  ASSERT_EQ(ImgColorEnhance_Init(filter.get(), &format), 1);
  for (const int extra : {0, 7, -1}) {
    Bytes frame = FlatFrame(kLayout, 50, 96, 96);
    // One byte short of the 90 that the picture needs, nothing may change. With 7 bytes extra the
    // picture is enhanced and the tail keeps its 50s.
    Bytes expected = extra < 0 ? frame : FlatFrame(kLayout, 50, 91, 91);
    frame.resize(frame.size() + extra, 50);
    expected.resize(frame.size(), 50);
    const auto process = [&](uint8_t* data) {
      ImgColorEnhance_Process(filter.get(), data, static_cast<int>(frame.size()), kLayout.stride);
    };
    EXPECT_EQ(Filtered(frame, process), expected) << extra;
  }
}

}  // namespace
}  // namespace YImageFilter
