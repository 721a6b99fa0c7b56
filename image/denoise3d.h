// A recursive low-pass along the rows, down the columns and from frame to frame. Each step moves a
// sample toward its smoothed neighbour by what a curve gives for their difference: nearly all of a
// small one, which is noise, and nearly nothing of a large one, which is an edge or motion. A
// curve's distance is the difference, in levels, of which it gives a quarter.
#pragma once

#include <array>
#include <cstdint>

#include "image/aligned_memory.h"
#include "image/plane_set.h"

namespace YImageFilter {

// Distances in hundredths of a level.
struct DenoiseParams {
  bool operator==(const DenoiseParams&) const = default;

  int lumaSpatial;
  int chromaSpatial;
  int lumaTemporal;
};

class TimgFilterDenoise3d {
 public:
  enum CurveIndex { kLumaSpatial, kLumaTemporal, kChromaSpatial, kChromaTemporal, kCurveCount };

  // A distance is held to 0 and to just below 255. At 0 the curve smooths nothing.
  virtual void BuildCurve(int index, double distance) = 0;

  // The first frame fixes the size until ReleaseBuffers. Without memory nothing is written.
  virtual void DenoiseFrame(const TplaneSet& planeSet, int width, int height,
                            const uint8_t* const srcPlanes[], const int srcStrides[],
                            uint8_t* const dstPlanes[], const int dstStrides[]) = 0;

  // Builds the curves when `params` have changed, and denoises the set into the planes. Returns 0.
  virtual int Process(const TplaneSet& planeSet, uint8_t* const dstPlanes[], const int dstStrides[],
                      const DenoiseParams& params);

  // Forgets the earlier frames.
  virtual void ReleaseBuffers() {}

  virtual ~TimgFilterDenoise3d() = default;

 private:
  DenoiseParams cachedParams_ = {-2, -2, -2};
};

// What a denoiser remembers: the last row within a frame, and the last frame.
template <typename LineSample, typename FrameSample>
struct DenoiseMemory {
  static constexpr int kPlanes = 3;

  AlignedArray<LineSample> lineBuffer;
  std::array<AlignedArray<FrameSample>, kPlanes> frameMemory;
  // In samples.
  std::array<int, kPlanes> frameStride = {};
};

// In whole levels.
class TimgFilterDenoise3dNormal : public TimgFilterDenoise3d {
 public:
  static constexpr int kMaxDifference = 255;
  using Curve = std::array<int32_t, 2 * kMaxDifference + 1>;

  static uint8_t DenoiseStep8(uint8_t neighbour, uint8_t sample, const Curve& curve) {
    return static_cast<uint8_t>(sample + curve[neighbour - sample + kMaxDifference]);
  }

  void BuildCurve(int index, double distance) override;
  void DenoiseFrame(const TplaneSet& planeSet, int width, int height,
                    const uint8_t* const srcPlanes[], const int srcStrides[],
                    uint8_t* const dstPlanes[], const int dstStrides[]) override;
  void ReleaseBuffers() override { memory_ = {}; }

 private:
  Curve curves_[kCurveCount] = {};
  DenoiseMemory<uint8_t, uint8_t> memory_;
};

// In 16.16 fixed point, remembering frames in 8.8.
class TimgFilterDenoise3dHQ : public TimgFilterDenoise3d {
 public:
  // In sixteenths of a level.
  static constexpr int kMaxDifference = 255 * 16;

  struct Curve {
    bool enabled;
    std::array<int32_t, 2 * kMaxDifference + 1> entries;
  };

  static int32_t DenoiseStep16(int32_t neighbour, int32_t sample, const Curve& curve) {
    constexpr int kSixteenthBits = 12;
    constexpr int kBias = (kMaxDifference << kSixteenthBits) + (1 << kSixteenthBits) / 2 - 1;
    const uint32_t index = static_cast<uint32_t>(neighbour - sample + kBias) >> kSixteenthBits;
    // Rounding can carry a value just past black or white. The curve is 0 at its ends, and beyond.
    if (index >= curve.entries.size()) [[unlikely]]
      return sample;
    return sample + curve.entries[index];
  }

  void BuildCurve(int index, double distance) override;
  void DenoiseFrame(const TplaneSet& planeSet, int width, int height,
                    const uint8_t* const srcPlanes[], const int srcStrides[],
                    uint8_t* const dstPlanes[], const int dstStrides[]) override;
  void ReleaseBuffers() override { memory_ = {}; }

 private:
  Curve curves_[kCurveCount] = {};
  DenoiseMemory<int32_t, uint16_t> memory_;
};

}  // namespace YImageFilter
