// The engine that picks and runs the routine for a pair of colour spaces.
#pragma once

#include <cstdint>
#include <memory>

#include "image/aligned_memory.h"
#include "image/color_space.h"
#include "image/colorspace/palette.h"
#include "image/colorspace/yv12_yuy2.h"

namespace YImageFilter {

enum class PixelConverterMode {
  kNone = 0,
  kYv12ToYuy2 = 1,
  kImageOutput = 2,
  kYuy2ToYv12 = 3,
  kRgb32ToYuy2 = 4,
  kRgb24ToYuy2 = 5,
  kYuy2ToRgb32 = 6,
  kYuy2ToRgb24 = 7,
  kUyvyToRgb32 = 8,
  kUyvyToRgb24 = 9,
  kPalette = 10,
  kCljr = 11,
  kImageInput = 12,
  kBitBlt = 14,   // Never selected.
  kFallback = 15  // Through an intermediate frame.
};

// The kinds that image_input and image_output serve.
constexpr ColorSpaceId ColorSpaceIsDispatched(ColorSpaceId flags) {
  return flags & (CS_YV12 | CS_YUY2 | CS_UYVY | CS_YVYU | CS_ABGR | kRgbOrderKinds);
}

// Two such kinds are converted directly, or not at all.
constexpr ColorSpaceId ColorSpaceNeedsNoIntermediate(ColorSpaceId flags) {
  return flags & kKindMask & ~(CS_ABGR | CS_RGBA | CS_PAL8 | CS_CLJR | CS_NV12);
}

class TpixelConverter {
 public:
  // Allocates nothing. The last row of an odd height is not converted, and the chroma planes that
  // CS_ADJ derives start in its place.
  TpixelConverter(int width, int height) : width_(width), height_(height & ~1) {}

  // Planar YUV comes as Y, U, V; a palette is plane 3. Returns the number of rows converted, which
  // is 0 for a pair without a routine. Allocates only when the colour spaces change.
  int Convert(ColorSpaceId inFlags, const uint8_t* const srcPlanes[kMaxPlanes],
              const int srcStrides[kMaxPlanes], ColorSpaceId outFlags,
              uint8_t* const dstPlanes[kMaxPlanes], const int dstStrides[kMaxPlanes]);

  // Also forgets the selection, so that the next Convert makes a new one.
  void FreeBuffers();

  int Height() const { return height_; }
  PixelConverterMode Mode() const { return mode_; }
  static const char* ModeName(PixelConverterMode mode);

 private:
  struct Frame {
    ColorSpaceId flags = 0;
    uint8_t* planes[kMaxPlanes] = {};
    int strides[kMaxPlanes] = {};
  };

  static constexpr ColorSpaceId kNotSelected = 0xFFFFFFFF;

  // With the modifiers that describe the layout applied and cleared.
  Frame Adjusted(ColorSpaceId flags, const uint8_t* const planes[], const int strides[]) const;
  void Select(ColorSpaceId inFlags, ColorSpaceId outFlags);
  bool CreateIntermediate(ColorSpaceId flags);
  bool Run(const Frame& in, const Frame& out);
  bool RunPalette(const Frame& in, const Frame& out) const;
  bool RunFallback(const Frame& in, const Frame& out);
  Frame Intermediate() const;

  const int width_;
  const int height_;

  ColorSpaceId lastInFlags_ = kNotSelected;
  ColorSpaceId lastOutFlags_ = kNotSelected;
  PixelConverterMode mode_ = PixelConverterMode::kNone;
  Yv12ToYuy2Routine yv12ToYuy2_ = nullptr;
  Yuy2ToYv12Routine yuy2ToYv12_ = nullptr;
  PaletteRowRoutine paletteRow_ = nullptr;

  // Only in the fallback mode.
  ColorSpaceId interFlags_ = 0;
  AlignedArray<uint8_t> interPlanes_[3];
  int interStrides_[3] = {};
  std::unique_ptr<TpixelConverter> toInter_;
  std::unique_ptr<TpixelConverter> fromInter_;
};

}  // namespace YImageFilter
