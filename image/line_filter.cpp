/*
 * Rebuilds the odd rows of a frame from the even rows around them. Each entry splits its frame
 * into planes for DeinterlacePlane, which passes one row at a time to InterpolateRow. Even rows
 * are only read there, so no rebuilt row feeds another and the order of rows does not matter.
 */
#include "image/line_filter.h"

#include <cstddef>

#include "image/fast_copy.h"
#include "image/image_library.h"
#include "image/simd.h"

namespace YImageFilter {
namespace {

void InterpolateRow(const uint8_t* above, const uint8_t* below, uint8_t* row, int width) {
  int x = 0;
  for (; x + simd::kVectorBytes <= width; x += simd::kVectorBytes) {
    const simd::Bytes a = simd::Load(above + x);
    const simd::Bytes b = simd::Load(below + x);
    // Average rounds up, so one is taken off where the sum is odd, which is where the lowest bits
    // differ. For 3 and 6 it gives 5, and 5 - 1 is 4, as in the scalar loop below.
    const simd::Bytes roundedUp = (a ^ b) & 1;
    simd::Store(row + x, simd::Average(a, b) - roundedUp);
  }
  for (; x < width; ++x) row[x] = static_cast<uint8_t>((above[x] + below[x]) >> 1);
}

}  // namespace

void CImgLineFilter::DeinterlacePlane(uint8_t* plane, int width, int height) {
  // A height of 8 gives 2, so rows 1 and 3 are rebuilt. Below a height of 6 the loop does not run.
  const int rebuiltRows = height / 2 - 2;
  for (int i = 0; i < rebuiltRows; ++i) {
    uint8_t* const row = plane + ptrdiff_t{2 * i + 1} * width;
    InterpolateRow(row - width, row + width, row, width);
  }
}

void CImgLineFilter::DeinterlacePacked(uint8_t* frame, int width, int height, int bitCount) {
  // A byte is mixed only with those straight above and below it, so the channels of a pixel stay
  // apart.
  DeinterlacePlane(frame, (bitCount >> 3) * width, height);
}

void CImgLineFilter::Deinterlace420(uint8_t* frame, int width, int height) {
  const ptrdiff_t lumaSize = ptrdiff_t{width} * height;
  DeinterlacePlane(frame, width, height);
  DeinterlacePlane(frame + lumaSize, width / 2, height / 2);
  DeinterlacePlane(frame + lumaSize + lumaSize / 4, width / 2, height / 2);
}

void CImgLineFilter::DeinterlaceCopy(const uint8_t* src, uint8_t* dst, int width, int height) {
  for (int i = 0; i < height / 2; ++i) {
    const ptrdiff_t offset = ptrdiff_t{2 * i} * width;
    pfnImgMemcpy(dst + offset, src + offset, width);
  }
  DeinterlacePlane(dst, width, height);
}

void ImgDeinterlace420(uint8_t* frame, int width, int height) {
  if (frame) CImgLineFilter::Deinterlace420(frame, width, height);
}

void ImgDeinterlacePacked(uint8_t* frame, int width, int height, int bitCount) {
  if (frame) CImgLineFilter::DeinterlacePacked(frame, width, height, bitCount);
}

}  // namespace YImageFilter
