// Our time over libyuv's for the same 1280 x 720 job.

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/measurement.h"
#include "image/aligned_memory.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"

namespace {

using namespace YImageFilter;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRounds = 500;

// The planes of I420 follow one another: Y takes 1280 x 720 = 921600 bytes and U a quarter of
// that, so V starts at 1152000.
constexpr int kUOffset = kWidth * kHeight;
constexpr int kVOffset = kUOffset * 5 / 4;

constexpr BITMAPINFOHEADER kI420 = I420Format(kWidth, kHeight);
constexpr BITMAPINFOHEADER kYuy2 = MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight);
constexpr BITMAPINFOHEADER kRgb24 = MakeBitmapFormat(BI_RGB, 24, kWidth, kHeight);
constexpr BITMAPINFOHEADER kRgb32 = MakeBitmapFormat(BI_RGB, 32, kWidth, kHeight);

// A converter set up for one pair of formats, which runs whole frames with the row lengths of
// those formats. It owns the converter, hence no copies.
class Conversion {
 public:
  Conversion(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out) : in_(in), out_(out) {
    Require(ImgConverter_Init(converter_, &in, &out, 0), "initialising the converter");
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  ~Conversion() { ImgConverter_Destroy(&converter_); }

  void Run(const uint8_t* src, uint8_t* dst) {
    const int rows = ImgConverter_Convert(converter_, src, static_cast<int>(in_.biSizeImage),
                                          RowBytes(in_), dst, RowBytes(out_));
    // The converter returns the number of rows it wrote; fewer would make the time meaningless.
    Require(rows == kHeight, "converting a frame");
  }

 private:
  BITMAPINFOHEADER in_;
  BITMAPINFOHEADER out_;
  // Created here, before the constructor's body runs, because the body already initialises it.
  CImgConverter* converter_ = ImgConverter_Create();
};

// Both work on the same two buffers, and must make nearly the same picture.
double TimeOverLibyuv(const BITMAPINFOHEADER& in, const std::vector<uint8_t>& picture,
                      const BITMAPINFOHEADER& out,
                      const std::function<void(const uint8_t* src, uint8_t* dst)>& libyuv) {
  // Both sides get the same aligned memory, so neither gains from a better placed buffer.
  const AlignedArray<uint8_t> src = AllocateAligned(picture.size());
  const AlignedArray<uint8_t> dst = AllocateAligned(out.biSizeImage);
  Require(src && dst, "allocating the frames");
  std::memcpy(src.get(), picture.data(), picture.size());

  Conversion conversion(in, out);
  const auto ours = [&] { conversion.Run(src.get(), dst.get()); };
  const auto theirs = [&] { libyuv(src.get(), dst.get()); };
  // Clears the output before the job, so that a job that writes nothing cannot pass with the
  // picture the other one left there.
  const auto resultOf = [&](const std::function<void()>& job) {
    std::memset(dst.get(), 0, out.biSizeImage);
    job();
    // The fourth byte of RGB32 is a filler, on which the two differ.
    for (size_t i = 3; out.biBitCount == 32 && i < out.biSizeImage; i += 4) dst[i] = 0;
    return std::vector<uint8_t>(dst.get(), dst.get() + out.biSizeImage);
  };
  // Speed counts only if the work is the same. For 8-bit values, 40 dB is a mean squared error of
  // about 6.5, which leaves room for different rounding but not for swapped channels or a flipped
  // picture.
  Require(Psnr(resultOf(ours), resultOf(theirs)) > 40, "making libyuv's picture");
  // Below 1, ours is the faster.
  return BestTimeRatio(ours, theirs, kRounds);
}

}  // namespace

// A negative height tells libyuv that the RGB is bottom-up.
MEASUREMENT(rgb24_to_i420_vs_libyuv) {
  const auto libyuv = [](const uint8_t* src, uint8_t* dst) {
    // What libyuv calls RGB24 has blue first in memory, as Windows bitmaps do, so no channels need
    // swapping. Rows of 3 x 1280 bytes are a multiple of 4 already and carry no padding.
    libyuv::RGB24ToI420(src, 3 * kWidth, dst, kWidth, dst + kUOffset, kWidth / 2, dst + kVOffset,
                        kWidth / 2, kWidth, -kHeight);
  };
  Report("rgb24_to_i420_vs_libyuv",
         TimeOverLibyuv(kRgb24, MovingPictureRgb(kWidth, kHeight, 0), kI420, libyuv));
}

MEASUREMENT(i420_to_rgb32_vs_libyuv) {
  const auto libyuv = [](const uint8_t* src, uint8_t* dst) {
    // libyuv's ARGB is named from the high byte down; in memory it is B, G, R, A, the order of a
    // 32-bit bitmap.
    libyuv::I420ToARGB(src, kWidth, src + kUOffset, kWidth / 2, src + kVOffset, kWidth / 2, dst,
                       4 * kWidth, kWidth, -kHeight);
  };
  Report("i420_to_rgb32_vs_libyuv",
         TimeOverLibyuv(kI420, MovingPictureI420(kWidth, kHeight, 0), kRgb32, libyuv));
}

MEASUREMENT(yuy2_to_i420_vs_libyuv) {
  std::vector<uint8_t> picture(kYuy2.biSizeImage);
  // There is no YUY2 test picture, so one is made from I420 with our own converter, outside the
  // timing.
  Conversion(kI420, kYuy2).Run(MovingPictureI420(kWidth, kHeight, 0).data(), picture.data());
  const auto libyuv = [](const uint8_t* src, uint8_t* dst) {
    // YUY2 takes 2 bytes a pixel and is stored top-down like I420, so the height stays positive
    // here.
    libyuv::YUY2ToI420(src, 2 * kWidth, dst, kWidth, dst + kUOffset, kWidth / 2, dst + kVOffset,
                       kWidth / 2, kWidth, kHeight);
  };
  Report("yuy2_to_i420_vs_libyuv", TimeOverLibyuv(kYuy2, picture, kI420, libyuv));
}
