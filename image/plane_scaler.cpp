/*
 * Resizes 4:2:0 frames plane by plane, through libyuv or in loops of its own. ShrinkFrame and
 * EnlargeFrame find the chroma from the luma size and halve each dimension, rounding down. The
 * nearest loops copy samples at positions from Stepper or a fixed ratio. The bilinear loops here
 * take Taps for the row and the column and blend four samples in WeightedSum.
 */
#include "image/plane_scaler.h"

#include <libyuv/scale.h>

#include <algorithm>
#include <cmath>

namespace YImageFilter {
namespace {

constexpr double kFixedColumnStep = 0.55;
constexpr double kFixedRowStep = 0.6;

// Walks evenly over `from` positions in `to` steps, without dividing.
class Stepper {
 public:
  // `to` must be above 0, or Step would not end; ScalePlaneNearest checks this with HasSamples.
  Stepper(int from, int to) : from_(from), to_(to) {}

  int Position() const { return position_; }

  void Step() {
    // After n steps the position is n * from / to, rounded down, and the remainder is below `to`.
    // From 3 to 2, the first step leaves position 1 and remainder 1, the second position 3 and
    // remainder 0.
    for (remainder_ += from_; remainder_ >= to_; remainder_ -= to_) ++position_;
  }

 private:
  const int from_;
  const int to_;
  int position_ = 0;
  int remainder_ = 0;
};

// The two samples around a position on one axis, and the weight of each.
template <typename Weight>
struct Taps {
  int first;
  int second;
  Weight firstWeight;
  Weight secondWeight;
};

Taps<float> FixedTaps(int index, double step, int sourceSize) {
  // Destination 1 lies on source 1. With a step of 0.6, index 3 is at 2.2, so samples 2 and 3
  // weigh 0.8 and 0.2. Past the end both taps settle on the last sample.
  const double position = 1 + step * (index - 1);
  const int whole = static_cast<int>(position);
  const auto fraction = static_cast<float>(position - whole);
  const int last = sourceSize - 1;
  return {std::min(whole, last), std::min(whole + 1, last), 1 - fraction, fraction};
}

// The weights add up to size - 1.
Taps<int64_t> CornerToCornerTaps(int index, int size, int sourceSize) {
  // Counts in units of 1 / (size - 1) of a source sample, so no fraction is lost. From 3 samples
  // to 5, index 3 gives 6, which is sample 1 with remainder 2, hence weights of 2 and 2. The last
  // index has no remainder, so its second tap stays inside the source.
  const int position = index * (sourceSize - 1);
  const int whole = position / (size - 1);
  const int remainder = position % (size - 1);
  return {whole, remainder == 0 ? whole : whole + 1, size - 1 - remainder, remainder};
}

// The result is scaled by the product of both weight sums. That is 1 for FixedTaps and (dw - 1) *
// (dh - 1) for CornerToCornerTaps, which the caller divides out.
template <typename Weight>
Weight WeightedSum(const uint8_t* plane, int stride, Taps<Weight> rows, Taps<Weight> columns) {
  const uint8_t* const upper = plane + rows.first * stride;
  const uint8_t* const lower = plane + rows.second * stride;
  return upper[columns.first] * columns.firstWeight * rows.firstWeight +
         upper[columns.second] * columns.secondWeight * rows.firstWeight +
         lower[columns.first] * columns.firstWeight * rows.secondWeight +
         lower[columns.second] * columns.secondWeight * rows.secondWeight;
}

bool HasSamples(int sw, int sh, int dw, int dh) { return std::min({sw, sh, dw, dh}) > 0; }

}  // namespace

int CImagePlaneScaler::ShrinkFrame(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                   int dh) {
  return ScaleAllPlanes(src, dst, sw, sh, dw, dh);
}

void CImagePlaneScaler::EnlargeFrame(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                     int dh) {
  ResizePlane(src, dst, sw, sh, dw, dh);
  ScaleChromaNearest(src + sw * sh, dst + dw * dh, sw >> 1, sh >> 1, dw >> 1, dh >> 1);
}

int CImagePlaneScaler::ScaleAllPlanes(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                      int dh) {
  ResizePlane(src, dst, sw, sh, dw, dh);
  ResizeChromaPlanes(src + sw * sh, dst + dw * dh, sw >> 1, sh >> 1, dw >> 1, dh >> 1);
  return 1;
}

void CImagePlaneScaler::ResizePlane(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                    int dh) {
  // A frame one pixel wide or high has chroma planes without samples, which end here.
  if (!HasSamples(sw, sh, dw, dh)) return;
  libyuv::ScalePlane(src, sw, sw, sh, dst, dw, dw, dh, libyuv::kFilterBilinear);
}

void CImagePlaneScaler::ResizeChromaPlanes(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                           int dh) {
  ResizePlane(src, dst, sw, sh, dw, dh);
  ResizePlane(src + sw * sh, dst + dw * dh, sw, sh, dw, dh);
}

void CImagePlaneScaler::ScalePlaneNearest(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                          int dh) {
  if (!HasSamples(sw, sh, dw, dh)) return;
  Stepper row(sh, dh);
  for (int y = 0; y < dh; ++y, row.Step()) {
    const uint8_t* const srcRow = src + row.Position() * sw;
    // Starts again at column 0 for each row, while `dst` runs on, as destination rows have no
    // gaps.
    Stepper column(sw, dw);
    for (int x = 0; x < dw; ++x, column.Step()) *dst++ = srcRow[column.Position()];
  }
}

void CImagePlaneScaler::ScaleChromaNearest(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                           int dh) {
  ScalePlaneNearest(src, dst, sw, sh, dw, dh);
  ScalePlaneNearest(src + sw * sh, dst + dw * dh, sw, sh, dw, dh);
}

void CImagePlaneScaler::ScalePlaneFixedNearest(const uint8_t* src, uint8_t* dst, int srcStride,
                                               int /*sh*/, int dw, int dh) {
  for (int y = 0; y < dh; ++y) {
    // Five destination rows come from three source rows: y from 0 to 4 reads rows 0, 0, 1, 1 and
    // 2.
    const uint8_t* const srcRow = src + static_cast<int>(kFixedRowStep * y) * srcStride;
    for (int x = 0; x < dw; ++x) *dst++ = srcRow[static_cast<int>(kFixedColumnStep * x)];
  }
}

void CImagePlaneScaler::ScaleChromaFixedNearest(const uint8_t* src, uint8_t* dst, int sw, int sh,
                                                int dw, int dh) {
  // The luma is as large as four chroma planes.
  for (const int planesBefore : {4, 5}) {
    // The sizes are those of a chroma plane, so 4 of them skip the luma and 5 the first chroma
    // plane too. For 176 x 144 the source offsets are 101376 and 126720.
    ScalePlaneFixedNearest(src + planesBefore * sw * sh, dst + planesBefore * dw * dh, sw, sh, dw,
                           dh);
  }
}

void CImagePlaneScaler::ScalePlaneFixedBilinear(const uint8_t* src, uint8_t* dst, int srcStride,
                                                int sh, int dw, int dh) {
  for (int y = 1; y < dh - 1; ++y) {
    const Taps<float> rows = FixedTaps(y, kFixedRowStep, sh);
    for (int x = 1; x < dw - 1; ++x) {
      const Taps<float> columns = FixedTaps(x, kFixedColumnStep, srcStride);
      dst[y * dw + x] =
          static_cast<uint8_t>(std::lround(WeightedSum(src, srcStride, rows, columns)));
    }
  }
}

void CImagePlaneScaler::ScalePlaneBilinearVga(const uint8_t* src, uint8_t* dst, int sw, int sh,
                                              int dw, int dh) {
  // One less on the destination sizes demands two samples each way, as CornerToCornerTaps divides
  // by size - 1.
  if (!HasSamples(sw, sh, dw - 1, dh - 1)) return;
  const int totalWeight = (dw - 1) * (dh - 1);
  // About half of totalWeight, so that the division rounds instead of cutting off. For 640 x 480
  // it is 639 * 239 = 152721, out of 306081.
  const int rounding = (dw - 1) * ((dh - 1) >> 1);
  for (int y = 0; y < dh; ++y) {
    const Taps<int64_t> rows = CornerToCornerTaps(y, dh, sh);
    for (int x = 0; x < dw; ++x) {
      const Taps<int64_t> columns = CornerToCornerTaps(x, dw, sw);
      *dst++ = static_cast<uint8_t>((WeightedSum(src, sw, rows, columns) + rounding) / totalWeight);
    }
  }
}

}  // namespace YImageFilter
