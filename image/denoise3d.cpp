/*
 * Smooths planes of 8-bit samples within a frame and over time, in one version that works in whole
 * levels and one in 16.16 fixed point. Process rebuilds the four curves when the strengths change
 * and then calls DenoiseFrame, which goes through DenoisePlanes to a DenoisePlane for each plane.
 * The planes share one line buffer in turn, which holds the smoothed row above. The frame memory
 * carries over to the next call, so frames must come in order.
 */
#include "image/denoise3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "image/fast_copy.h"

namespace YImageFilter {
namespace {

constexpr int kFractionBits = 16;
constexpr int kMemoryFractionBits = 8;

// One plane of a frame, with what is remembered of the frame before.
template <typename FrameSample>
struct PlaneJob {
  struct Row {
    const uint8_t* src;
    FrameSample* remembered;
    uint8_t* dst;
  };

  Row RowAt(ptrdiff_t y) const {
    return {top.src + y * srcStride, top.remembered + y * memoryStride, top.dst + y * dstStride};
  }

  Row top;
  int srcStride;
  int memoryStride;
  int dstStride;
  int width;
  int height;
};

// The planes of one DenoiseFrame call.
struct FrameJob {
  int Width(int plane) const { return width >> info.shiftX[plane]; }
  int Height(int plane) const { return height >> info.shiftY[plane]; }

  template <typename LineSample, typename FrameSample>
  PlaneJob<FrameSample> Plane(int plane, DenoiseMemory<LineSample, FrameSample>& memory) const {
    return {{srcPlanes[plane], memory.frameMemory[plane].get(), dstPlanes[plane]},
            srcStrides[plane],
            memory.frameStride[plane],
            dstStrides[plane],
            Width(plane),
            Height(plane)};
  }

  const TcolorSpaceInfo& info;
  int width;
  int height;
  const uint8_t* const* srcPlanes;
  const int* srcStrides;
  uint8_t* const* dstPlanes;
  const int* dstStrides;
};

int SpatialCurve(int plane) {
  return plane == 0 ? TimgFilterDenoise3d::kLumaSpatial : TimgFilterDenoise3d::kChromaSpatial;
}

int TemporalCurve(int plane) {
  return plane == 0 ? TimgFilterDenoise3d::kLumaTemporal : TimgFilterDenoise3d::kChromaTemporal;
}

// Fills a curve, whose middle is the difference 0, with (1 - |k| / range)^gamma * k * unit. False
// for a distance that smooths nothing.
bool FillCurve(std::span<int32_t> entries, double distance, double margin, double unit) {
  constexpr double kLargestDistance = 254.99;
  // The negated test also catches NaN, which Process can pass when it divides 0 by 0.
  if (!(distance > 0)) {
    std::ranges::fill(entries, 0);
    return false;
  }
  // Chosen so that the share is a quarter at k / range = distance / 255. In whole levels a
  // distance of 8 gives a gamma of about 43.5: a difference of 8 moves the sample by 2, and one of
  // 40 rounds to no move. The cap keeps the logarithm's argument above 0.
  const double gamma =
      std::log(0.25) / std::log(1 - std::min(distance, kLargestDistance) / 255 - margin);
  const int range = static_cast<int>(entries.size() / 2);
  for (int k = 0; k <= range; ++k) {
    const double share = std::pow(1 - static_cast<double>(k) / range, gamma);
    entries[range + k] = std::lround(share * unit * k);
    entries[range - k] = -entries[range + k];
  }
  return true;
}

// Makes the memory on the first frame, which is remembered as if it had also come before.
template <typename LineSample, typename FrameSample>
bool Prepare(DenoiseMemory<LineSample, FrameSample>& memory, const FrameJob& frame,
             int fractionBits) {
  // The line buffer stands for the whole memory, because `fresh` is moved in only when every
  // allocation has succeeded. After a failure the memory stays empty and the next frame tries
  // again.
  if (memory.lineBuffer) return true;
  DenoiseMemory<LineSample, FrameSample> fresh;
  fresh.lineBuffer = AllocateAligned<LineSample>(frame.width);
  if (!fresh.lineBuffer) return false;
  for (int plane = 0; plane < fresh.kPlanes; ++plane) {
    // Rounds down to a multiple of 16 and adds 32 samples, so a width of 720 gets a stride of 752.
    fresh.frameStride[plane] = (frame.Width(plane) / 16 + 2) * 16;
    fresh.frameMemory[plane] = AllocateAligned<FrameSample>(
        static_cast<uint64_t>(fresh.frameStride[plane]) * std::max(frame.Height(plane), 1));
    if (!fresh.frameMemory[plane]) return false;

    const PlaneJob job = frame.Plane(plane, fresh);
    for (int y = 0; y < job.height; ++y) {
      const auto row = job.RowAt(y);
      for (int x = 0; x < job.width; ++x) row.remembered[x] = row.src[x] << fractionBits;
    }
  }
  memory = std::move(fresh);
  return true;
}

// Smooths each sample with `step`, first toward its left neighbour and then toward the one above,
// and hands it to `finish(row, x, value)`. Doing it all in one loop lets the processor fit the
// other steps into its wait for the horizontal one, where each sample depends on the last.
template <int kShift, typename FrameSample, typename LineSample>
void SmoothSpatially(const PlaneJob<FrameSample>& job, LineSample* line, auto step, auto finish) {
  const int width = job.width;
  const auto smoothRow = [=](auto row, auto stepDown) {
    // Starting from the first sample makes its own difference 0, where the curve is 0, so it
    // passes unchanged.
    LineSample along = row.src[0] << kShift;
    for (int x = 0; x < width; ++x) {
      along = step(along, row.src[x] << kShift);
      // line[x] still holds the row above here and is overwritten only afterwards. It gets the
      // value before `finish` sees it, so smoothing over time does not feed the spatial steps.
      const LineSample value = stepDown(x, along);
      line[x] = value;
      finish(row, x, value);
    }
  };
  if (width < 1 || job.height < 1) return;
  // No row lies above the first, and the buffer may still hold another plane's samples, so the
  // vertical step is left out.
  smoothRow(job.RowAt(0), [](int, LineSample along) { return along; });
  for (int y = 1; y < job.height; ++y) {
    smoothRow(job.RowAt(y), [=](int x, LineSample along) { return step(line[x], along); });
  }
}

// Keeps a 16.16 value among those that round to a level, so that black never wraps to white.
int32_t WithinLevels(int32_t value) {
  constexpr int32_t kLargest = (255 << kFractionBits) + (1 << kFractionBits) / 2;
  // The cast turns negative values into large ones, so one comparison finds both ends. kLargest is
  // 16744448, which DropBits still rounds to 255; one more would give 256, which is 0 in a byte.
  if (static_cast<uint32_t>(value) > kLargest) [[unlikely]]
    return value < 0 ? 0 : kLargest;
  return value;
}

// Halves are rounded down.
template <int kBits>
int32_t DropBits(int32_t value) {
  // With 16 bits, 2.5 levels is 163840; adding 32767 gives 196607, just short of 3 levels, so the
  // result is 2.
  return (value + (1 << kBits) / 2 - 1) >> kBits;
}

void DenoisePlane(const PlaneJob<uint16_t>& job, int32_t* line,
                  const TimgFilterDenoise3dHQ::Curve* spatial,
                  const TimgFilterDenoise3dHQ::Curve* temporal) {
  using Row = PlaneJob<uint16_t>::Row;
  constexpr int kForgottenBits = kFractionBits - kMemoryFractionBits;
  const auto stepInSpace = [spatial](int32_t neighbour, int32_t sample) {
    return TimgFilterDenoise3dHQ::DenoiseStep16(neighbour, sample, *spatial);
  };
  const auto stepInTime = [temporal](Row row, int x, int32_t sample) {
    const int32_t before = row.remembered[x] << kForgottenBits;
    const int32_t value =
        WithinLevels(TimgFilterDenoise3dHQ::DenoiseStep16(before, sample, *temporal));
    // What is remembered is the smoothed value, not the source, so the smoothing builds up over
    // the frames.
    row.remembered[x] = DropBits<kForgottenBits>(value);
    row.dst[x] = DropBits<kFractionBits>(value);
  };

  // A spatial curve that is off would add 0 everywhere, so this loop does without it and the line
  // buffer.
  if (!spatial->enabled) {
    for (int y = 0; y < job.height; ++y) {
      const Row row = job.RowAt(y);
      for (int x = 0; x < job.width; ++x) stepInTime(row, x, row.src[x] << kFractionBits);
    }
  } else if (!temporal->enabled) {
    SmoothSpatially<kFractionBits>(job, line, stepInSpace, [](Row row, int x, int32_t value) {
      row.dst[x] = DropBits<kFractionBits>(WithinLevels(value));
    });
  } else {
    SmoothSpatially<kFractionBits>(job, line, stepInSpace, stepInTime);
  }
}

void DenoisePlane(const PlaneJob<uint8_t>& job, uint8_t* line,
                  const TimgFilterDenoise3dNormal::Curve* spatial,
                  const TimgFilterDenoise3dNormal::Curve* temporal) {
  // No clamping is needed here: an entry never exceeds its difference, so the result lies between
  // the sample and its neighbour.
  const auto stepInSpace = [spatial](uint8_t neighbour, uint8_t sample) {
    return TimgFilterDenoise3dNormal::DenoiseStep8(neighbour, sample, *spatial);
  };
  const auto stepInTime = [temporal](PlaneJob<uint8_t>::Row row, int x, uint8_t sample) {
    row.dst[x] = TimgFilterDenoise3dNormal::DenoiseStep8(row.remembered[x], sample, *temporal);
  };
  SmoothSpatially<0>(job, line, stepInSpace, stepInTime);
  // The finished plane becomes the memory for the next frame; until here the old one is left
  // untouched.
  pfnImgBitBlt(job.top.remembered, job.memoryStride, job.top.dst, job.dstStride, job.width,
               job.height);
}

void DenoisePlanes(const FrameJob& frame, auto& memory, int memoryFractionBits,
                   const auto& curves) {
  if (!Prepare(memory, frame, memoryFractionBits)) return;
  for (int plane = 0; plane < memory.kPlanes; ++plane) {
    DenoisePlane(frame.Plane(plane, memory), memory.lineBuffer.get(), &curves[SpatialCurve(plane)],
                 &curves[TemporalCurve(plane)]);
  }
}

}  // namespace

int TimgFilterDenoise3d::Process(const TplaneSet& planeSet, uint8_t* const dstPlanes[],
                                 const int dstStrides[], const DenoiseParams& params) {
  // The starting values of -2 differ from any strength of 0 or more, so the first such call builds
  // the curves.
  if (params != cachedParams_) {
    cachedParams_ = params;
    const double lumaSpatial = params.lumaSpatial / 100.0;
    const double chromaSpatial = params.chromaSpatial / 100.0;
    const double lumaTemporal = params.lumaTemporal / 100.0;
    BuildCurve(kLumaSpatial, lumaSpatial);
    BuildCurve(kLumaTemporal, lumaTemporal);
    BuildCurve(kChromaSpatial, chromaSpatial);
    // Scales the temporal distance by the ratio of the spatial ones: 8 * 4.8 / 6 = 6.4 levels, for
    // example. A luma distance of 0 makes this infinite or NaN, which FillCurve caps or treats as
    // 0.
    BuildCurve(kChromaTemporal, lumaTemporal * chromaSpatial / lumaSpatial);
  }
  DenoiseFrame(planeSet, planeSet.width, planeSet.height, planeSet.planes, planeSet.strides,
               dstPlanes, dstStrides);
  return 0;
}

void TimgFilterDenoise3dNormal::BuildCurve(int index, double distance) {
  FillCurve(curves_[index], distance, /*margin=*/0, /*unit=*/1);
}

void TimgFilterDenoise3dNormal::DenoiseFrame(const TplaneSet& planeSet, int width, int height,
                                             const uint8_t* const srcPlanes[],
                                             const int srcStrides[], uint8_t* const dstPlanes[],
                                             const int dstStrides[]) {
  DenoisePlanes({planeSet.info, width, height, srcPlanes, srcStrides, dstPlanes, dstStrides},
                memory_, /*memoryFractionBits=*/0, curves_);
}

void TimgFilterDenoise3dHQ::BuildCurve(int index, double distance) {
  // An entry's index counts sixteenths of a level and its value is 16.16, so one sixteenth is
  // 4096.
  constexpr double kSixteenth = (1 << kFractionBits) / 16.0;
  Curve& curve = curves_[index];
  curve.enabled = FillCurve(curve.entries, distance, /*margin=*/0.00001, kSixteenth);
}

void TimgFilterDenoise3dHQ::DenoiseFrame(const TplaneSet& planeSet, int width, int height,
                                         const uint8_t* const srcPlanes[], const int srcStrides[],
                                         uint8_t* const dstPlanes[], const int dstStrides[]) {
  DenoisePlanes({planeSet.info, width, height, srcPlanes, srcStrides, dstPlanes, dstStrides},
                memory_, kMemoryFractionBits, curves_);
}

}  // namespace YImageFilter
