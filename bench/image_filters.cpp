#include <algorithm>
#include <random>
#include <vector>

#include "bench/support/measurement.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "platform/owned.h"
#include "tests/support/test_picture.h"

using namespace YImageFilter;

// A moving picture with sensor noise, at the strength that the video processor uses.
MEASUREMENT(denoise) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  constexpr int kFrames = 4;
  const BITMAPINFOHEADER format = I420Format(kWidth, kHeight);
  const Owned<CImgDenoiseFilter*, ImgDenoise_Destroy> filter(ImgDenoise_Create());
  Require(ImgDenoise_Init(filter.get(), &format), "the format is accepted");
  ImgDenoise_SetStrength(filter.get(), 30);

  std::minstd_rand random;
  std::vector<std::vector<uint8_t>> frames;
  for (int n = 0; n < kFrames; ++n) {
    for (uint8_t& sample : frames.emplace_back(MovingPictureI420(kWidth, kHeight, n))) {
      sample = std::clamp(sample + static_cast<int>(random() % 9) - 4, 0, 255);
    }
  }

  // The filter works in place, so the time includes a copy of each frame.
  std::vector<uint8_t> work;
  const auto denoiseAll = [&] {
    for (const std::vector<uint8_t>& frame : frames) {
      work = frame;
      ImgDenoise_Process(filter.get(), work.data(), format.biSizeImage, kWidth);
    }
  };
  const double seconds = BestSecondsFor(denoiseAll, 50);
  Require(work != frames.back(), "the frames are filtered");
  Report("denoise_720p_fps", kFrames / seconds);
}
