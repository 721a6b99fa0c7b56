/*
 * Compares the overlay writer's output byte for byte with pictures that the image library draws
 * directly, so no expected images are stored. Set and Drawn go through the overlay writer,
 * PictureOf builds the reference, and both start from the same even background. Any difference in
 * order, colour, size or position therefore shows up as unequal pictures.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "video/display/video_display.h"

namespace YVideo {
namespace {

using namespace YImageFilter;

constexpr int kWidth = 160;
constexpr BITMAPINFOHEADER kFormat = I420Format(kWidth, 120);

struct Text {
  const wchar_t* text;
  COLORREF colour;
  int sizeDen;
  int x;
};

// What the image library makes of these texts, drawn in this order.
std::vector<uint8_t> PictureOf(std::initializer_list<Text> texts) {
  std::vector<uint8_t> picture(kFormat.biSizeImage, 100);
  for (const Text& text : texts) {
    // A new writer for each text draws onto what the earlier ones left, so later texts cover
    // earlier ones.
    const OwnedTextWriter writer(ImgTextWriter_Create());
    ImgTextWriter_SetFormat(writer.get(), &kFormat);
    ImgTextWriter_SetTextEx(writer.get(), text.text, text.colour, 1, text.sizeDen, text.x, 0);
    ImgTextWriter_Draw(writer.get(), picture.data(), kWidth);
  }
  return picture;
}

class OverlayTexts : public testing::Test {
 protected:
  ~OverlayTexts() override { VideoTextWriter_Destroy(writer_); }

  void Set(int id, const Text& text) {
    VideoTextWriter_SetTextById(writer_, id, text.text, text.colour, 1, text.sizeDen, text.x, 0);
  }

  std::vector<uint8_t> Drawn() {
    std::vector<uint8_t> picture = PictureOf({});
    VideoTextWriter_DrawOnFrame(writer_, picture.data(), kWidth);
    return picture;
  }

  CVideoTextWriter* const writer_ = VideoTextWriter_Create();
};

TEST_F(OverlayTexts, AreDrawnInTheOrderOfTheirIdsOnceThereIsAFormat) {
  const Text red = {L"MMM", RGB(255, 0, 0), 3, 4};
  const Text green = {L"WWW", RGB(0, 255, 0), 3, 8};
  // The two texts overlap, so their order changes the picture; otherwise the comparisons below
  // could not tell one order from the other.
  ASSERT_NE(PictureOf({red, green}), PictureOf({green, red}));

  Set(3, red);
  // Without a format nothing is drawn, but the text is kept and appears once the format is set.
  EXPECT_EQ(Drawn(), PictureOf({}));
  VideoTextWriter_SetFormat(writer_, &kFormat);
  Set(1, green);
  EXPECT_EQ(Drawn(), PictureOf({green, red}));

  // A null text removes an item. For an id that is not in use it adds none, so the count stays at
  // 2.
  Set(5, {});
  EXPECT_EQ(VideoTextWriter_GetCount(writer_), 2);
  Set(3, {});
  EXPECT_EQ(Drawn(), PictureOf({green}));
  VideoTextWriter_DestroyAll(writer_);
  EXPECT_EQ(VideoTextWriter_GetCount(writer_), 0);
}

TEST_F(OverlayTexts, TheShortFormsShareItemZero) {
  VideoTextWriter_SetFormat(writer_, &kFormat);
  VideoTextWriter_SetTextEx(writer_, L"A", RGB(1, 2, 3), 1, 4, 9, 0);
  EXPECT_EQ(Drawn(), PictureOf({{L"A", RGB(1, 2, 3), 4, 9}}));
  VideoTextWriter_SetText(writer_, L"B");
  // The short form brings back its own colour, size and position and does not keep those of the
  // call before.
  EXPECT_EQ(Drawn(), PictureOf({{L"B", 0x00FF8000, 10, 0}}));
  Set(0, {});
  EXPECT_EQ(VideoTextWriter_GetCount(writer_), 0);
}

}  // namespace
}  // namespace YVideo
