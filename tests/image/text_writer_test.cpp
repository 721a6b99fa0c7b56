#include "image/text_writer.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "tests/image/filter_frames.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/files.h"

namespace YImageFilter {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(ColorToYuv, GivesHalfTheChromaDifferences) {
  EXPECT_THAT(ColorToYuv(0x00FFFF00), FieldsAre(178, 21, -64));
  EXPECT_THAT(ColorToYuv(kWhite), FieldsAre(255, 0, 0));
  EXPECT_THAT(ColorToYuv(kRed), FieldsAre(76, -22, 63));
}

TEST(SplitLines, KeepsEmptyLinesButNotOneAtTheEnd) {
  EXPECT_THAT(SplitLines(L"ab\n\nc"), ElementsAre(L"ab", L"", L"c"));
  EXPECT_THAT(SplitLines(L"ab\n"), ElementsAre(L"ab"));
  EXPECT_THAT(SplitLines(L""), IsEmpty());
}

// 40 x 20 pixels, white inside the rectangle.
TextBitmap BitmapWith(RECT white) {
  TextBitmap bitmap = {40, 20, std::vector<RGBQUAD>(40 * 20)};
  for (int y = white.top; y < white.bottom; ++y) {
    for (int x = white.left; x < white.right; ++x) bitmap.pixels[y * 40 + x].rgbBlue = 255;
  }
  return bitmap;
}

TEST(GlyphPlanes, ADotBecomesOneSampleWithTheKernelAsItsHalo) {
  const auto planes = GlyphPlanes::Build(BitmapWith({17, 9, 20, 12}), ColorToYuv(kRed));
  ASSERT_TRUE(planes);
  const GlyphPlane& luma = planes->y;
  ASSERT_EQ(std::pair(luma.width, luma.height), std::pair(16, 9));
  constexpr int kCoverage = 9 * 255 / 25;
  for (int y = 0; y < luma.height; ++y) {
    for (int x = 0; x < luma.width; ++x) {
      const int square = (x - 5) * (x - 5) + (y - 4) * (y - 4);
      const int weight = square < 8 ? std::lround(std::pow((8 - square) / 8.0, 1.7) * 76.5) : 0;
      EXPECT_EQ(luma.text[y * 16 + x], square == 0 ? kCoverage * 76 >> 8 : 0) << x << ", " << y;
      EXPECT_EQ(luma.outline[y * 16 + x], kCoverage * weight / 800) << x << ", " << y;
    }
  }
}

TEST(GlyphPlanes, SolidTextCarriesTheFullColour) {
  const auto planes = GlyphPlanes::Build(BitmapWith({0, 0, 40, 20}), ColorToYuv(kRed));
  ASSERT_TRUE(planes);
  ASSERT_EQ(std::pair(planes->u.width, planes->u.height), std::pair(16, 4));
  const int inside = 1 * 16 + 2;
  EXPECT_EQ(static_cast<int8_t>(planes->u.text[inside]), -44);
  EXPECT_EQ(static_cast<int8_t>(planes->v.text[inside]), 125);
  // Rows 2 and 3 are the first of the text: 482 and 665 of the kernel's 717 lie on it.
  EXPECT_EQ(planes->v.outline[inside], (2 * (255 * 482 / 800) + 2 * (255 * 665 / 800)) >> 3);
  // At the top edge only 15 taps count.
  EXPECT_EQ(planes->y.outline[5], 255 * 52 / (32 * 15));
}

// One sample blended as the first of 17, which is part of a group, and as the last, which is not.
std::pair<int, int> Blended(auto blend, uint8_t sample, uint8_t halo, int text) {
  constexpr int kWidth = 17;
  const GlyphPlane glyphs = {kWidth, 1, AllocateAligned(kWidth), AllocateAligned(kWidth)};
  std::fill_n(glyphs.text.get(), kWidth, static_cast<uint8_t>(text));
  std::fill_n(glyphs.outline.get(), kWidth, halo);
  Bytes row(kWidth, sample);
  blend(glyphs, {row.data(), kWidth, kWidth, 1}, 0, 0);
  return {row.front(), row.back()};
}

TEST(GlyphPlanes, BlendingDarkensAndDrainsThenAddsAndSaturates) {
  EXPECT_EQ(Blended(BlendLuma, 100, 30, 5), std::pair(75, 75));
  EXPECT_EQ(Blended(BlendLuma, 20, 30, 5), std::pair(5, 5));
  EXPECT_EQ(Blended(BlendLuma, 250, 30, 200), std::pair(255, 255));

  EXPECT_EQ(Blended(BlendChroma, 200, 30, -5), std::pair(165, 165));
  EXPECT_EQ(Blended(BlendChroma, 50, 30, 5), std::pair(85, 85));
  EXPECT_EQ(Blended(BlendChroma, 140, 30, 0), std::pair(128, 128));
  EXPECT_EQ(Blended(BlendChroma, 120, 30, 0), std::pair(127, 128));
  EXPECT_EQ(Blended(BlendChroma, 250, 10, 100), std::pair(255, 255));
  EXPECT_EQ(Blended(BlendChroma, 5, 10, -100), std::pair(0, 0));
}

class TextWriter : public testing::Test {
 protected:
  TextWriter() { SetFormat({320, 240}); }
  ~TextWriter() override {
    ImgTextWriter_Destroy(&writer_);
    EXPECT_EQ(writer_, nullptr);
  }

  void SetFormat(FrameLayout layout, DWORD compression = FourCc("I420")) {
    layout_ = layout;
    const BITMAPINFOHEADER format = MakeBitmapFormat(compression, 12, layout.width, layout.height);
    ImgTextWriter_SetFormat(writer_, &format);
  }

  Bytes Background(uint8_t luma = 100) const { return FlatFrame(layout_, luma, 128, 128); }

  Bytes Drawn(int dx = 0, int dy = 0, GuardedBuffer::Guard guard = GuardedBuffer::Guard::kAfter) {
    const auto draw = [&](uint8_t* frame) {
      ImgTextWriter_DrawAt(writer_, frame, layout_.stride, dx, dy);
    };
    return Filtered(Background(), draw, guard);
  }

  // The rectangle around the luma that drawing changes.
  RECT Ink(int dx = 0, int dy = 0) {
    const Bytes frame = Drawn(dx, dy);
    RECT ink = {};
    for (int y = 0; y < layout_.height; ++y) {
      for (int x = 0; x < layout_.width; ++x) {
        const RECT pixel = {x, y, x + 1, y + 1};
        if (frame[layout_.Index(0, x, y)] != 100) UnionRect(&ink, &ink, &pixel);
      }
    }
    return ink;
  }

  CImgTextWriter* writer_ = ImgTextWriter_Create();
  FrameLayout layout_ = {};
};

TEST_F(TextWriter, TwoLinesStandOutOnALightAndOnADarkFrame) {
  ImgTextWriter_SetText(writer_, L"Meeting room 4\nJane Quigley, 10:45");
  for (const uint8_t luma : {235, 16}) {
    Bytes frame = Background(luma);
    ImgTextWriter_Draw(writer_, frame.data(), layout_.stride);
    SaveFile(luma == 16 ? "text_on_dark_320x240.i420" : "text_on_light_320x240.i420", frame);

    for (const int firstRow : {0, 26}) {
      const auto line = std::span(frame).subspan(firstRow * 320, 26 * 320);
      const auto [darkest, lightest] = std::ranges::minmax(line);
      EXPECT_GT(lightest - darkest, 70) << +luma;
      EXPECT_GT(std::ranges::count_if(line, [&](int y) { return std::abs(y - luma) > 40; }), 300);
    }
    // Cyan.
    EXPECT_GT(std::ranges::max(std::span(frame).subspan(layout_.Index(1, 0, 0), 160 * 30)), 155);
    EXPECT_LT(std::ranges::min(std::span(frame).subspan(layout_.Index(2, 0, 0), 160 * 30)), 40);
  }
}

TEST_F(TextWriter, TheSizeFollowsTheFractionTheFrameAndTheLines) {
  const auto inkHeight = [&] {
    const RECT ink = Ink();
    return ink.bottom - ink.top;
  };
  ImgTextWriter_SetTextEx(writer_, L"Hg\n", kWhite, 1, 10, 0, 0);
  EXPECT_NEAR(inkHeight(), 24, 4);
  SetFormat({320, 480});
  EXPECT_NEAR(inkHeight(), 48, 8);
  ImgTextWriter_SetTextEx(writer_, L"Hg\n\nHg", kWhite, 1, 20, 0, 0);
  EXPECT_NEAR(inkHeight(), 72, 6);
}

TEST_F(TextWriter, NegativePositionsAndTheirShiftsCountFromTheFarEdges) {
  const auto cornerAt = [&](int x, int y, int dx, int dy) {
    ImgTextWriter_SetTextEx(writer_, L"Hg", kWhite, 1, 10, x, y);
    const RECT ink = Ink(dx, dy);
    return std::pair<int, int>(ink.right, ink.bottom);
  };
  const auto [right, bottom] = cornerAt(0, 0, 0, 0);
  EXPECT_EQ(cornerAt(30, 20, 4, 3), std::pair(right + 34, bottom + 23));

  // The box has a margin around the ink.
  const auto [farRight, farBottom] = cornerAt(-10, -20, 0, 0);
  EXPECT_NEAR(farRight, 320 - 10 - 8, 8);
  EXPECT_NEAR(farBottom, 240 - 20 - 3, 3);
  EXPECT_EQ(cornerAt(-10, -20, 4, 3), std::pair(farRight - 4, farBottom - 3));
}

TEST_F(TextWriter, ClipsOnEverySideOfAnyFrame) {
  ImgTextWriter_SetTextEx(writer_, L"Hg", kRed, 1, 2, 0, 0);
  const Bytes whole = Drawn();
  for (const auto& [dx, dy] : {std::pair(-32, -40), std::pair(256, 180)}) {
    const Bytes clipped = Drawn(dx, dy);
    for (int y = std::max(dy, 0); y < 240 + std::min(dy, 0); ++y) {
      for (int x = std::max(dx, 0); x < 320 + std::min(dx, 0); ++x) {
        ASSERT_EQ(clipped[y * 320 + x], whole[(y - dy) * 320 + x - dx]);
      }
    }
  }
  for (const int distant : {320, -320, INT_MAX, INT_MIN}) {
    EXPECT_EQ(Drawn(distant, 0), Background());
    EXPECT_EQ(Drawn(0, distant), Background());
  }

  ImgTextWriter_SetTextEx(writer_, L"WW\nWW", kRed, 1, 1, 0, 0);
  for (const FrameLayout& layout : kAwkwardLayouts) {
    SetFormat(layout);
    Drawn(-3, -3, GuardedBuffer::Guard::kBefore);
    Drawn(layout.width - 7, layout.height - 7, GuardedBuffer::Guard::kAfter);
  }
}

TEST_F(TextWriter, TakesThePlaneOrderFromItsFormatAndIgnoresOtherFormats) {
  SetFormat({64, 48, 80});
  ImgTextWriter_SetTextEx(writer_, L"H", kRed, 1, 2, 0, 0);
  const Bytes i420 = Drawn();
  Bytes yv12 = i420;
  std::rotate(yv12.begin() + 80 * 48, yv12.begin() + 80 * 60, yv12.end());
  ASSERT_NE(yv12, i420);

  SetFormat(layout_, FourCc("YV12"));
  EXPECT_EQ(Drawn(), yv12);
  SetFormat(layout_, FourCc("NV12"));
  EXPECT_EQ(Drawn(), yv12);
  SetFormat(layout_, FourCc("IYUV"));
  EXPECT_EQ(Drawn(), i420);
}

TEST_F(TextWriter, ARefusedOrImpossibleTextLeavesNothingToDraw) {
  const std::tuple<const wchar_t*, int, int> cases[] = {
      {nullptr, 1, 10}, {L"", 1, 10}, {L"A", 2, 1}, {L"A", 0, 0}, {L"A", INT_MIN, 1}};
  for (const auto& [text, sizeNum, sizeDen] : cases) {
    ImgTextWriter_SetText(writer_, L"A");
    ASSERT_NE(Drawn(), Background());
    ImgTextWriter_SetTextEx(writer_, text, kWhite, sizeNum, sizeDen, 0, 0);
    EXPECT_EQ(Drawn(), Background());
  }
  {
    const AllocationWatch watch(/*refuseFrom=*/10000);
    ImgTextWriter_SetText(writer_, L"no memory");
  }
  EXPECT_EQ(Drawn(), Background());
}

TEST_F(TextWriter, RendersOnlyWhenSomethingHasChanged) {
  ImgTextWriter_SetText(writer_, L"A");
  const AllocationWatch watch;
  ImgTextWriter_SetText(writer_, L"A");
  SetFormat(layout_);
  EXPECT_EQ(watch.Count(), 0u);
  ImgTextWriter_SetText(writer_, L"B");
  EXPECT_GT(watch.Count(), 0u);
}

}  // namespace
}  // namespace YImageFilter
