/*
 * Checks which byte counts a captured frame may have under a given bitmap header, and how far
 * apart its rows are read. The tests build a header, alter its stated image size where needed, and
 * ask for the length bounds or the stride. A length is taken from the picture's own size up to the
 * header's image size, if that is larger. For RGB the two results are tied: the stride picked from
 * the image size decides how many bytes make a whole picture.
 */
#include "video/capture/sample_length.h"

#include <gmock/gmock.h>

#include "platform/bitmap_format.h"

namespace YVideo {
namespace {

// Works on its own copy, so one base header can serve many cases unchanged.
BITMAPINFOHEADER WithImageSize(BITMAPINFOHEADER format, DWORD size) {
  format.biSizeImage = size;
  return format;
}

TEST(SampleLengths, AFrameHoldsThePictureAndAtMostTheHeadersPadding) {
  constexpr DWORD kI420 = 176 * 144 * 3 / 2;
  constexpr DWORD kYuy2 = 176 * 144 * 2;
  // Rows of 174 x 3 bytes, padded to 524 unless the image size is too small for that.
  constexpr DWORD kRgbPadded = 524 * 144;
  constexpr DWORD kRgbTight = 522 * 144;
  const BITMAPINFOHEADER i420 = I420Format(176, 144);
  const BITMAPINFOHEADER yuy2 = MakeBitmapFormat(FourCc("YUY2"), 16, 176, 144);
  const BITMAPINFOHEADER nv12 = MakeBitmapFormat(FourCc("NV12"), 12, 176, 144);
  const BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, 24, 174, 144);
  BITMAPINFOHEADER topDown = i420;
  // A negative height marks rows stored from the top down; the length has to come from its
  // magnitude.
  topDown.biHeight = -144;
  // An image size below the picture's does not lower the bound: with 100 stated, 100 bytes are
  // refused and 38016 taken. For 24-bit RGB, 75168 bytes pass when the header states just that,
  // but fail under a larger size, where rows of 524 need 75456.
  const struct {
    const char* name;
    BITMAPINFOHEADER format;
    uint32_t length;
    bool taken;
  } cases[] = {
      {"the picture", i420, kI420, true},
      {"a byte short", i420, kI420 - 1, false},
      {"a byte beyond an unpadded header", i420, kI420 + 1, false},
      {"top-down", topDown, kI420, true},
      {"no image size", WithImageSize(i420, 0), kI420, true},
      {"a short image size", WithImageSize(i420, 100), 100, false},
      {"the picture under a short image size", WithImageSize(i420, 100), kI420, true},
      {"padded", WithImageSize(i420, kI420 + 4096), kI420 + 4096, true},
      {"the picture under a padded header", WithImageSize(i420, kI420 + 4096), kI420, true},
      {"part of the padding", WithImageSize(i420, kI420 + 4096), kI420 + 100, true},
      {"short under a padded header", WithImageSize(i420, kI420 + 4096), kI420 - 1, false},
      {"beyond the padding", WithImageSize(i420, kI420 + 4096), kI420 + 4097, false},
      {"packed, padded", WithImageSize(yuy2, kYuy2 + 4096), kYuy2 + 4096, true},
      {"packed, the picture under a padded header", WithImageSize(yuy2, kYuy2 + 4096), kYuy2, true},
      {"packed, short under a padded header", WithImageSize(yuy2, kYuy2 + 4096), kYuy2 - 1, false},
      {"packed, a short image size", WithImageSize(yuy2, 100), 100, false},
      {"NV12, the picture under a padded header", WithImageSize(nv12, kI420 + 64), kI420, true},
      {"NV12, short", WithImageSize(nv12, kI420 + 64), kI420 - 1, false},
      {"RGB rows padded", rgb, kRgbPadded, true},
      {"RGB rows padded, the last row's padding missing", rgb, kRgbPadded - 2, false},
      {"RGB, padded header", WithImageSize(rgb, kRgbPadded + 4096), kRgbPadded, true},
      {"RGB, tight rows under a padded header", WithImageSize(rgb, kRgbPadded + 4096), kRgbTight,
       false},
      {"RGB, an image size of tight rows", WithImageSize(rgb, kRgbTight), kRgbTight, true},
      {"RGB, a picture too large for 32 bits", MakeBitmapFormat(BI_RGB, 32, 65536, 65536),
       UINT32_MAX, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CapturedSampleLengths(c.format).Takes(c.length), c.taken) << c.name;
  }
}

TEST(SampleLengths, ARefusalNamesTheBoundThatItMisses) {
  // The picture takes 16 x 16 x 3 / 2 = 384 bytes and the header allows 1000, so the bounds
  // differ.
  const SampleLengths lengths = CapturedSampleLengths(WithImageSize(I420Format(16, 16), 1000));
  EXPECT_EQ(lengths.Nearest(10), 384u);
  EXPECT_EQ(lengths.Nearest(2000), 1000u);
}

TEST(SampleLengths, RgbRowsAreReadPaddedUnlessTheImageSizeSaysOtherwise) {
  const BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, 24, 174, 144);
  EXPECT_EQ(CapturedStride(rgb), 524);
  EXPECT_EQ(CapturedStride(WithImageSize(rgb, 0)), 524);
  // 75168 bytes cannot hold 144 rows of 524, so the rows must be tight.
  EXPECT_EQ(CapturedStride(WithImageSize(rgb, 522 * 144)), 522);
  EXPECT_EQ(CapturedStride(MakeBitmapFormat(FourCc("YUY2"), 16, 174, 144)), 348);
  // The stride of a planar format is that of its luma row, one byte a pixel, here not rounded up
  // to 4.
  EXPECT_EQ(CapturedStride(MakeBitmapFormat(FourCc("NV12"), 12, 174, 144)), 174);
}

}  // namespace
}  // namespace YVideo
