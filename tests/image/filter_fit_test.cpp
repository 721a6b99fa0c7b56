// The filters that work in place, on buffers that end at a no-access page: a picture whose stride
// needs more bytes than the buffer holds is left alone, and what callers send is still filtered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "platform/owned.h"
#include "tests/image/filter_frames.h"

namespace YImageFilter {
namespace {

struct Picture {
  int width;
  int height;
  int stride;
  int size;
};

using Process = std::function<void(uint8_t* frame, int size, int stride)>;

// Each filter set up for a planar 4:2:0 format whose image size is the buffer's.
std::vector<std::pair<const char*, Process>> Filters(const Picture& picture) {
  BITMAPINFOHEADER format = I420Format(picture.width, picture.height);
  format.biSizeImage = picture.size;
  auto denoise =
      std::make_shared<Owned<CImgDenoiseFilter*, ImgDenoise_Destroy>>(ImgDenoise_Create());
  auto sharpen =
      std::make_shared<Owned<CImgSharpenFilter*, ImgSharpen_Destroy>>(ImgSharpen_Create());
  auto enhance = std::make_shared<Owned<CColorEnhancement*, ImgColorEnhance_Destroy>>(
      ImgColorEnhance_Create());
  EXPECT_EQ(ImgDenoise_Init(denoise->get(), &format), 1);
  EXPECT_EQ(ImgSharpen_Init(sharpen->get(), &format), 1);
  EXPECT_EQ(ImgColorEnhance_Init(enhance->get(), &format), 1);
  return {
      {"denoise", [=](uint8_t* frame, int size,
                      int stride) { ImgDenoise_Process(denoise->get(), frame, size, stride); }},
      {"sharpen", [=](uint8_t* frame, int size,
                      int stride) { ImgSharpen_Process(sharpen->get(), frame, size, stride); }},
      {"colour enhancement",
       [=](uint8_t* frame, int size, int stride) {
         ImgColorEnhance_Process(enhance->get(), frame, size, stride);
       }},
  };
}

void ExpectFiltered(const Picture& picture, bool changes) {
  // Moderate values, which every filter changes somewhere.
  const std::vector<uint8_t> frame = Noise(picture.size, 3, 80, 110);
  for (const auto& [name, process] : Filters(picture)) {
    SCOPED_TRACE(name);
    const Process& filter = process;
    const auto filtered =
        Filtered(frame, [&](uint8_t* data) { filter(data, picture.size, picture.stride); });
    EXPECT_EQ(filtered != frame, changes);
  }
}

TEST(FilterFit, APictureThatLeavesItsBufferIsLeftAlone) {
  const Picture cases[] = {
      // The luma alone reads to byte 496 and the chroma to byte 760.
      {16, 16, 32, 384},
      // The luma fits and only the last chroma plane runs 72 bytes too far.
      {16, 16, 24, 500},
      // Its products wrap on 32 bits: 4 rows of this stride are 0xCCCCCCD0 bytes, and with the
      // quarter more of the second chroma plane 0x100000004.
      {8, 4, 0x33333334, 48},
  };
  for (const Picture& picture : cases) {
    SCOPED_TRACE(testing::Message() << picture.width << " x " << picture.height << ", stride "
                                    << picture.stride << ", size " << picture.size);
    ExpectFiltered(picture, /*changes=*/false);
  }
}

// The video processor hands over unpadded frames of the encoding size; a padded stride comes with
// an image size that covers it, perhaps without the padding of the last chroma row.
TEST(FilterFit, WhatCallersSendIsFiltered) {
  const Picture cases[] = {
      {176, 144, 176, 176 * 144 * 3 / 2}, {352, 288, 352, 352 * 288 * 3 / 2},
      {17, 13, 17, 17 * 13 * 3 / 2},      {16, 16, 32, 32 * 16 * 3 / 2},
      {16, 16, 32, 32 * 16 * 3 / 2 - 8},
  };
  for (const Picture& picture : cases) {
    SCOPED_TRACE(testing::Message() << picture.width << " x " << picture.height << ", stride "
                                    << picture.stride << ", size " << picture.size);
    ExpectFiltered(picture, /*changes=*/true);
  }
}

}  // namespace
}  // namespace YImageFilter
