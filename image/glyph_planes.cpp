/*
 * Turns an oversampled text bitmap into one glyph plane each for Y, U and V, and blends such
 * planes into a frame. Build reduces the bitmap to coverage, spreads that coverage into a halo,
 * and derives both chroma planes from the two; only then does it scale the luma text by the
 * colour, because the earlier steps need plain coverage. Blending clips the glyph plane to the
 * frame and hands each remaining row to a routine that first takes the halo away and then adds the
 * text.
 */
#include "image/glyph_planes.h"

#include <algorithm>
#include <cstddef>

#include "image/samples.h"
#include "image/simd.h"

namespace YImageFilter {
namespace {

// Both the reduction and the halo look at 5 x 5 samples.
constexpr int kRadius = 2;
constexpr int kTaps = 2 * kRadius + 1;

// ((8 - dx^2 - dy^2) / 8)^1.7 * 76.5, rounded.
constexpr int kOutlineKernel[kTaps][kTaps] = {{0, 14, 24, 14, 0},
                                              {14, 47, 61, 47, 14},
                                              {24, 61, 77, 61, 24},
                                              {14, 47, 61, 47, 14},
                                              {0, 14, 24, 14, 0}};

constexpr int16_t kGrey = 128;

bool Allocate(GlyphPlane& plane, int width, int height) {
  // The later steps do not write every sample: the margin and the padding on the right keep these
  // zeros, which blend to nothing.
  const auto zeros = [&] {
    return AlignedArray<uint8_t>(static_cast<uint8_t*>(ImgAlignedCalloc(width, height)));
  };
  plane = {width, height, zeros(), zeros()};
  return plane.text && plane.outline;
}

int CoverageAround(const TextBitmap& bitmap, int row, int column) {
  // Averages the blue bytes of 25 pixels. Nothing is clipped here, so the caller must stay two
  // pixels away from every edge of the bitmap.
  int sum = 0;
  for (int y = row - kRadius; y <= row + kRadius; ++y) {
    for (int x = column - kRadius; x <= column + kRadius; ++x) {
      sum += bitmap.pixels[y * bitmap.width + x].rgbBlue;
    }
  }
  return sum / (kTaps * kTaps);
}

// Leaves a margin for the halo.
void Reduce(const TextBitmap& bitmap, GlyphPlane& luma) {
  constexpr int kStep = GlyphPlanes::kOversampling;
  constexpr int kFirstRow = 2;
  constexpr int kFirstColumn = 6;
  for (int row = kFirstRow, y = kRadius; row < bitmap.height - kRadius; row += kStep, ++y) {
    uint8_t* sample = &luma.text[y * luma.width + kRadius];
    // A bitmap 40 pixels wide is sampled at columns 6, 10, ... 34, which fill samples 2 to 9 of
    // the row. The windows are five wide and four apart, so neighbours share a column.
    for (int column = kFirstColumn; column < bitmap.width - kRadius; column += kStep) {
      *sample++ = CoverageAround(bitmap, row, column);
    }
  }
}

uint8_t OutlineAt(const GlyphPlane& luma, int row, int column) {
  int sum = 0;
  // Counts the samples inside the plane, so that the sum is divided by fewer at an edge. Away from
  // the edges there are 25, and the weights add up to 717: full coverage gives 255 * 717 / 800 =
  // 228.
  int taps = 0;
  for (int y = std::max(row - kRadius, 0); y <= std::min(row + kRadius, luma.height - 1); ++y) {
    const int* const weights = kOutlineKernel[y - row + kRadius];
    const int last = std::min(column + kRadius, luma.width - 1);
    for (int x = std::max(column - kRadius, 0); x <= last; ++x, ++taps) {
      sum += luma.text[y * luma.width + x] * weights[x - column + kRadius];
    }
  }
  return ClampToByte(sum / (32 * taps));
}

void FillOutline(GlyphPlane& luma) {
  for (int y = 0; y < luma.height; ++y) {
    for (int x = 0; x < luma.width; ++x) luma.outline[y * luma.width + x] = OutlineAt(luma, y, x);
  }
}

// `luma` still holds the plain coverage.
bool BuildChroma(const GlyphPlane& luma, int8_t component, GlyphPlane& chroma) {
  // Luma widths are multiples of 8, so every chroma sample has a full 2 x 2 block. An odd last
  // luma row gets no chroma.
  const int columns = luma.width / 2;
  if (!Allocate(chroma, (columns & ~7) + 8, luma.height / 2)) return false;
  for (int y = 0; y < chroma.height; ++y) {
    for (int x = 0; x < columns; ++x) {
      const auto sumOfFour = [&](const AlignedArray<uint8_t>& plane) {
        const uint8_t* const block = &plane[2 * y * luma.width + 2 * x];
        return block[0] + block[1] + block[luma.width] + block[luma.width + 1];
      };
      // The shift averages four samples, scales by 1/256 and doubles the halved component. At full
      // coverage 63 gives 125 and -64 gives -128, so the result just fits a signed byte.
      chroma.text[y * chroma.width + x] = (component * sumOfFour(luma.text)) >> 9;
      // Half the average halo, at most 127.
      chroma.outline[y * chroma.width + x] = sumOfFour(luma.outline) >> 3;
    }
  }
  return true;
}

void BlendLumaRow(const uint8_t* text, const uint8_t* outline, uint8_t* row, int width) {
  const auto load = [](const uint8_t* src) { return simd::LoadLane(src); };
  int x = 0;
  for (; x + simd::kLaneBytes <= width; x += simd::kLaneBytes) {
    // Saturation at each step matches the two clamps of the loop below. A sample of 100 with a
    // halo of 120 and text of 50 becomes 0, then 50, not 30.
    const __m128i darkened = _mm_subs_epu8(load(row + x), load(outline + x));
    simd::StoreLane(row + x, _mm_adds_epu8(darkened, load(text + x)));
  }
  for (; x < width; ++x) row[x] = ClampToByte(ClampToByte(row[x] - outline[x]) + text[x]);
}

// The halo draws a colour toward grey, but not past it. From below, the groups of eight stop one
// short of grey.
void BlendChromaRow(const uint8_t* text, const uint8_t* outline, uint8_t* row, int width) {
  constexpr int kGroup = 8;
  int x = 0;
  for (; x + kGroup <= width; x += kGroup) {
    const simd::Words tint = simd::LoadWidened(row + x) - kGrey;
    const simd::Words halo = simd::LoadWidened(outline + x);
    const simd::Words raised = tint + halo < 0 ? tint + halo : -1;
    const simd::Words lowered = tint - halo > 0 ? tint - halo : 0;
    // The shifts carry the byte's sign through the whole word: a stored 192 counts as -64.
    const simd::Words signedText = simd::LoadWidened(text + x) << 8 >> 8;
    const simd::Words blended = kGrey + (tint < 0 ? raised : lowered) + signedText;
    _mm_storeu_si64(row + x, simd::Register(simd::Narrow(blended, blended)));
  }
  for (; x < width; ++x) {
    const int tint = row[x] - kGrey;
    // Moves zero into the range the halo can reach. A tint of 50 with a halo of 20 gives 30; a
    // tint of -10 with a halo of 30 gives 0.
    const int drained = std::clamp(0, tint - outline[x], tint + outline[x]);
    row[x] = ClampToByte(kGrey + drained + static_cast<int8_t>(text[x]));
  }
}

template <auto BlendRow>
void Blend(const GlyphPlane& glyphs, const FramePlane& frame, int64_t left, int64_t top) {
  const int64_t firstColumn = std::max<int64_t>(left, 0);
  const int64_t width = std::min<int64_t>(left + glyphs.width, frame.width) - firstColumn;
  const int64_t endRow = std::min<int64_t>(top + glyphs.height, frame.height);
  // Text wholly to the left or right of the frame ends here; above or below it, the row loop runs
  // zero times.
  if (width <= 0) return;
  for (int64_t y = std::max<int64_t>(top, 0); y < endRow; ++y) {
    // Skips the glyph samples that were clipped away. With `left` at -3, each row starts at its
    // fourth sample.
    const auto offset = static_cast<size_t>((y - top) * glyphs.width + firstColumn - left);
    BlendRow(&glyphs.text[offset], &glyphs.outline[offset],
             frame.samples + y * frame.stride + firstColumn, static_cast<int>(width));
  }
}

}  // namespace

TextColour ColorToYuv(COLORREF colour) {
  const int red = GetRValue(colour);
  const int green = GetGValue(colour);
  const int blue = GetBValue(colour);
  // The luma weights add up to 256, so white gives 255. Those of `u` and of `v` add up to zero, so
  // greys have no tint.
  return {.y = static_cast<uint8_t>((77 * red + 150 * green + 29 * blue) >> 8),
          .u = static_cast<int8_t>((-43 * red - 85 * green + 128 * blue) >> 9),
          .v = static_cast<int8_t>((128 * red - 107 * green - 21 * blue) >> 9)};
}

std::optional<GlyphPlanes> GlyphPlanes::Build(const TextBitmap& bitmap, TextColour colour) {
  if (bitmap.pixels.empty()) return {};
  GlyphPlanes planes;
  GlyphPlane& luma = planes.y;
  const int width = bitmap.width / kOversampling + 2 * kRadius;
  const int height = bitmap.height / kOversampling + 2 * kRadius;
  // Rounds up to the next multiple of 8, even from an exact one: 14 becomes 16, and 16 becomes 24.
  if (!Allocate(luma, (width & ~7) + 8, height)) return {};

  Reduce(bitmap, luma);
  FillOutline(luma);
  if (!BuildChroma(luma, colour.u, planes.u) || !BuildChroma(luma, colour.v, planes.v)) return {};
  for (int i = 0; i < luma.width * luma.height; ++i) luma.text[i] = (luma.text[i] * colour.y) >> 8;
  return planes;
}

void BlendLuma(const GlyphPlane& glyphs, const FramePlane& frame, int64_t left, int64_t top) {
  Blend<BlendLumaRow>(glyphs, frame, left, top);
}

void BlendChroma(const GlyphPlane& glyphs, const FramePlane& frame, int64_t left, int64_t top) {
  Blend<BlendChromaRow>(glyphs, frame, left, top);
}

}  // namespace YImageFilter
