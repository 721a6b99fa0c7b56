/*
 * Runs the deinterlacer, text writer, denoiser, sharpener and colour enhancement in turn on one
 * frame and counts their allocations. The first pass may set up working memory; the second must do
 * without any.
 */
#include <gtest/gtest.h>

#include "image/color_enhancement.h"
#include "image/denoise_filter.h"
#include "image/image_library.h"
#include "image/sharpen_filter.h"
#include "image/text_writer.h"
#include "platform/bitmap_format.h"
#include "tests/image/filter_frames.h"
#include "tests/support/allocation_watch.h"

namespace YImageFilter {
namespace {

TEST(Filters, AllocateNothingAfterTheirFirstFrame) {
  const BITMAPINFOHEADER format = I420Format(64, 48);
  std::vector<uint8_t> frame = Noise(format.biSizeImage, 1);
  CImgTextWriter writer;
  CImgDenoiseFilter denoise;
  CImgSharpenFilter sharpen;
  CColorEnhancement enhancement;
  writer.SetFormat(format);
  writer.SetText(L"text");
  ASSERT_TRUE(denoise.Init(format) && sharpen.Init(format) && enhancement.Init(format));

  const auto allocationsOfAFrame = [&] {
    const AllocationWatch watch;
    ImgDeinterlace420(frame.data(), 64, 48);
    writer.Draw(frame.data(), 64);
    denoise.Process(frame.data(), format.biSizeImage, 64);
    sharpen.Process(frame.data(), format.biSizeImage, 64);
    enhancement.Process(frame.data(), format.biSizeImage, 64);
    return watch.Count();
  };
  // This also shows that the watch notices the filters' allocations, without which the zero below
  // would prove nothing.
  EXPECT_GT(allocationsOfAFrame(), 0u);
  // A new strength must reuse the buffers already there.
  denoise.SetStrength(30);
  EXPECT_EQ(allocationsOfAFrame(), 0u);
}

}  // namespace
}  // namespace YImageFilter
