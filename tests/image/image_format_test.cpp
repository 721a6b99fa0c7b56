/*
 * Tests the functions that classify and build bitmap headers. They report success as 1 or 0, yet
 * some fill in the output header even when the answer is 0, so the tests check the result and the
 * header separately. A short tuple of compression, planes, bit count and image size stands for the
 * header in most comparisons.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <tuple>

#include "image/image_library.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

using testing::FieldsAre;

auto Summary(const BITMAPINFOHEADER& h) {
  return std::tuple(h.biCompression, h.biPlanes, h.biBitCount, h.biSizeImage);
}

TEST(ImageFormat, OtherFormatsGetTheHeaderOfAnI420FrameOfTheirSize) {
  BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, 24, 320, 240);
  // A field unrelated to the pixel format, to show that it is carried over to the I420 header.
  rgb.biXPelsPerMeter = 96;
  BITMAPINFOHEADER out = {};
  EXPECT_EQ(ImgFormat_IsPlanar420(&rgb, &out), 0);
  EXPECT_THAT(Summary(out), FieldsAre(FourCc("I420"), 3, 12, 115200));
  EXPECT_THAT(std::tuple(out.biWidth, out.biHeight, out.biXPelsPerMeter), FieldsAre(320, 240, 96));
  EXPECT_EQ(ImgFormat_IsPlanar420(&rgb, nullptr), 0);
}

TEST(ImageFormat, APlanarHeaderIsCopiedAsItIs) {
  for (const DWORD compression : {FourCc("I420"), FourCc("IYUV"), FourCc("YV12")}) {
    BITMAPINFOHEADER in = MakeBitmapFormat(compression, 12, 320, 240);
    // An image size that does not suit the picture, so a recomputed header would differ from the
    // copy.
    in.biSizeImage = 7;
    BITMAPINFOHEADER out = {};
    EXPECT_EQ(ImgFormat_IsPlanar420(&in, &out), 1);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
  }
}

TEST(ImageFormat, SupportGoesByTheCompressionAlone) {
  const auto supported = [](DWORD compression) {
    // A bit count of 7 fits none of these formats and must not affect the answer.
    const BITMAPINFOHEADER header = MakeBitmapFormat(compression, 7, 2, 2);
    return ImgFormat_IsSupported(&header);
  };
  for (const DWORD known : {DWORD{BI_BITFIELDS}, FourCc("RGBA"), FourCc("HDYC"), FourCc("NV21")}) {
    EXPECT_EQ(supported(known), 1) << known;
  }
  for (const DWORD other : {DWORD{BI_RLE8}, FourCc("CLJR"), FourCc("MJPG")}) {
    EXPECT_EQ(supported(other), 0) << other;
  }
}

TEST(ImageFormat, TypeNumbersMakeHeadersWithoutPadding) {
  const auto make = [](int type, int expectedResult) {
    BITMAPINFOHEADER header;
    // Filling the header with ones exposes any field that is left unset, up to biClrImportant at
    // its end.
    std::memset(&header, 0xFF, sizeof(header));
    EXPECT_EQ(ImgMakeFormat(type, 5, 3, &header), expectedResult) << type;
    EXPECT_THAT(std::tuple(header.biSize, header.biWidth, header.biHeight, header.biClrImportant),
                FieldsAre(40, 5, 3, 0));
    return Summary(header);
  };
  // The image size is width * height * bits / 8 rounded down: 15 * 12 / 8 gives 22. Rows are not
  // padded to four bytes either, so 24-bit RGB takes 45 bytes and not 48.
  EXPECT_THAT(make(1, 1), FieldsAre(FourCc("I420"), 3, 12, 22));
  EXPECT_THAT(make(2, 1), FieldsAre(FourCc("YV12"), 3, 12, 22));
  EXPECT_THAT(make(3, 1), FieldsAre(FourCc("YUYV"), 1, 16, 30));
  EXPECT_THAT(make(4, 1), FieldsAre(FourCc("UYVY"), 1, 16, 30));
  EXPECT_THAT(make(5, 1), FieldsAre(FourCc("RGB5"), 1, 16, 30));
  EXPECT_THAT(make(6, 1), FieldsAre(FourCc("RGB6"), 1, 16, 30));
  EXPECT_THAT(make(7, 1), FieldsAre(BI_RGB, 1, 24, 45));
  EXPECT_THAT(make(8, 1), FieldsAre(BI_RGB, 1, 32, 60));
  EXPECT_THAT(make(9, 1), FieldsAre(FourCc("NV21"), 2, 12, 22));
  EXPECT_THAT(make(10, 1), FieldsAre(FourCc("NV12"), 2, 12, 22));
  // Numbers outside 1 to 10 fail but still give a header with its size and dimensions set.
  EXPECT_THAT(make(0, 0), FieldsAre(0, 1, 0, 0));
  EXPECT_THAT(make(11, 0), FieldsAre(0, 1, 0, 0));
}

}  // namespace
}  // namespace YImageFilter
