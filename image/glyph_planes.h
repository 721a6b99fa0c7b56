// Text made ready for blending into planar 4:2:0 frames.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "image/aligned_memory.h"
#include "image/text_bitmap.h"

namespace YImageFilter {

// U and V are half the chroma differences, without an offset.
struct TextColour {
  uint8_t y;
  int8_t u;
  int8_t v;
};

TextColour ColorToYuv(COLORREF colour);

// The text for one plane of a frame. Its rows have no padding, and zeros change nothing.
struct GlyphPlane {
  int width = 0;
  int height = 0;
  // What the glyphs add; signed bytes in the chroma planes.
  AlignedArray<uint8_t> text;
  // How much the halo first takes away, of brightness or of colour.
  AlignedArray<uint8_t> outline;
};

// One plane of the frame that is drawn on.
struct FramePlane {
  uint8_t* samples;
  int stride;
  int width;
  int height;
};

struct GlyphPlanes {
  // The bitmap is this many times as wide and as high as the text in the frame.
  static constexpr int kOversampling = 4;

  // Nothing for a bitmap without pixels, or when there is no memory.
  static std::optional<GlyphPlanes> Build(const TextBitmap& bitmap, TextColour colour);

  GlyphPlane y;
  GlyphPlane u;
  GlyphPlane v;
};

// These put the glyph plane's first sample at column `left` and row `top`, which may lie anywhere,
// and leave out what falls outside the frame.
void BlendLuma(const GlyphPlane& glyphs, const FramePlane& frame, int64_t left, int64_t top);
void BlendChroma(const GlyphPlane& glyphs, const FramePlane& frame, int64_t left, int64_t top);

}  // namespace YImageFilter
