/*
 * Sharpens plane 0 of a picture; the other planes are neither read nor written. The 3 x 3 mean is
 * built in two passes: SumRow adds neighbours along a row, then SharpenRow adds three such rows
 * and scales the result. The row sums live in a ring that stays allocated between calls, so a row
 * is summed only once per picture.
 */
#include "image/unsharp.h"

#include <cstddef>
#include <cstring>

#include "image/global_config.h"
#include "image/samples.h"
#include "image/simd.h"

namespace YImageFilter {
namespace {

using simd::Words;

constexpr int kBoxRows = 3;
constexpr int kStep = sizeof(Words) / sizeof(int16_t);
// 65536 / 9 rounded down, so a flat area of 100 gives a blur of 99; with a gain of 62 the
// difference of 1 adds 1 again.
constexpr int16_t kOneNinth = 7281;  // of 65536
constexpr int kGainBits = 5;

Words LoadWords(const uint16_t* src) {
  return Words(simd::Load(reinterpret_cast<const uint8_t*>(src)));
}

// Both leave out the first and the last column.
void SumRow(const uint8_t* src, uint16_t* sums, int width) {
  int x = 1;
  // The strict bound keeps the last column out: at width 10 one step covers columns 1 to 8.
  for (; x + kStep < width; x += kStep) {
    const Words sum = simd::LoadWidened(src + x - 1) + simd::LoadWidened(src + x) +
                      simd::LoadWidened(src + x + 1);
    std::memcpy(sums + x, &sum, sizeof(sum));
  }
  for (; x < width - 1; ++x) sums[x] = src[x - 1] + src[x] + src[x + 1];
}

void SharpenRow(const uint8_t* src, const uint16_t* sums, int sumStride, int16_t gain, uint8_t* dst,
                int width) {
  const uint16_t* const second = sums + sumStride;
  const uint16_t* const third = second + sumStride;
  int x = 1;
  for (; x + kStep < width; x += kStep) {
    const Words box = LoadWords(sums + x) + LoadWords(second + x) + LoadWords(third + x);
    const auto blur = Words(_mm_mulhi_epi16(simd::Register(box), _mm_set1_epi16(kOneNinth)));
    // With gain 62, a sample of 110 over a blur of 100 becomes 100 + (620 >> 5) = 119.
    const Words sharp = blur + (((simd::LoadWidened(src + x) - blur) * gain) >> kGainBits);
    _mm_storeu_si64(dst + x, simd::Register(simd::Narrow(sharp, sharp)));
  }
  for (; x < width - 1; ++x) {
    const int blur = ((sums[x] + second[x] + third[x]) * kOneNinth) >> 16;
    dst[x] = ClampToByte(blur + (((src[x] - blur) * gain) >> kGainBits));
  }
}

}  // namespace

void TimgFilterUnsharp::ReleaseBuffers() {
  sumBuffer_.reset();
  sumStride_ = 0;
}

void TimgFilterUnsharp::Process(const TplaneSet& planeSet, uint8_t* const dstPlanes[],
                                const int dstStrides[]) {
  ApplyUnsharp(planeSet.width, planeSet.height, planeSet.planes, planeSet.strides, dstPlanes,
               dstStrides);
}

void TimgFilterUnsharp::ApplyUnsharp(int width, int height, const uint8_t* const srcPlanes[],
                                     const int srcStrides[], uint8_t* const dstPlanes[],
                                     const int dstStrides[]) {
  if (!(ImgCpuFlags & kCpuMmx) || width < 1) return;
  // A wider buffer is kept for narrower pictures. After a failed allocation the null pointer makes
  // the next call try again.
  if (!sumBuffer_ || sumStride_ < width) {
    sumStride_ = (width / 16 + 2) * 16;
    sumBuffer_ = AllocateAligned<uint16_t>(uint64_t{kBoxRows} * sumStride_);
    if (!sumBuffer_) return;
  }
  const auto srcRow = [&](ptrdiff_t y) { return srcPlanes[0] + y * srcStrides[0]; };
  const auto sumRow = [&](int y) {
    // Row y + 1 overwrites row y - 2; the slots' order is irrelevant to their total.
    SumRow(srcRow(y), &sumBuffer_[y % kBoxRows * sumStride_], width);
  };
  // The added 32 stands for the sample's own difference, so 30 gives 62 / 32.
  const auto gain = static_cast<int16_t>(amount_ + (1 << kGainBits));

  for (int y = 0; y < height; ++y) {
    const uint8_t* const src = srcRow(y);
    uint8_t* const dst = dstPlanes[0] + ptrdiff_t{y} * dstStrides[0];
    // Pictures of fewer than four rows are copied whole.
    if (y == 0 || y >= height - 2) {
      std::memcpy(dst, src, width);
      continue;
    }
    if (y == 1) {
      sumRow(0);
      sumRow(1);
    }
    sumRow(y + 1);
    dst[0] = src[0];
    SharpenRow(src, sumBuffer_.get(), sumStride_, gain, dst, width);
    dst[width - 1] = src[width - 1];
  }
}

}  // namespace YImageFilter
