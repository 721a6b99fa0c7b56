/*
 * Routes a conversion between planar YV12 and a packed format to the routine for its colour space
 * and scan type. image_input and image_output bring their arguments into the same PackedAndPlanar
 * shape and differ in their route table; Dispatch looks up the kind and passes a fast and a
 * portable routine to image_convert_safe. That function decides how many columns the fast routine
 * gets and leaves the rest to the portable one. Output to YV12 bypasses the routes and goes
 * straight to image_copy_yv12.
 */
#include "image/colorspace/planar_dispatch.h"

#include <algorithm>
#include <span>
#include <utility>

#include "image/color_space.h"
#include "image/colorspace/routine_table.h"
#include "image/colorspace/row_pair.h"

namespace YImageFilter {
namespace {

constexpr int32_t kConverted = 0;
constexpr int32_t kUnsupportedKind = -1;

constexpr int32_t kBlockWidth = 16;

using Slot = PackedPlanarRoutine ImageRoutines::*;

// The slots are pointers to members, so one route picks the matching entry from both
// ImageRoutineTable and kPortableRoutines.
struct Route {
  ColorSpaceId kind;
  Slot progressive;
  Slot interlaced;
};

using Table = ImageRoutines;

constexpr Route kInputRoutes[] = {
    {CS_RGB15, &Table::image_input_rgb15, &Table::image_input_rgb15_interlaced},
    {CS_RGB16, &Table::image_input_rgb16, &Table::image_input_rgb16_interlaced},
    {CS_RGB24, &Table::image_input_rgb24, &Table::image_input_rgb24_interlaced},
    {CS_RGB32, &Table::image_input_rgb32, &Table::image_input_rgb32_interlaced},
    {CS_ABGR, &Table::image_input_abgr, &Table::image_input_abgr_interlaced},
    {CS_RGBA, &Table::image_input_rgba, &Table::image_input_rgba_interlaced},
    {CS_YUY2, &Table::image_input_yuy2, &Table::image_input_yuy2_interlaced},
    {CS_UYVY, &Table::image_input_uyvy, &Table::image_input_uyvy_interlaced},
};

constexpr Route kOutputRoutes[] = {
    {CS_RGB15, &Table::image_output_rgb15, &Table::image_output_rgb15_interlaced},
    {CS_RGB16, &Table::image_output_rgb16, &Table::image_output_rgb16_interlaced},
    {CS_RGB24, &Table::image_output_rgb24, &Table::image_output_rgb24_interlaced},
    {CS_RGB32, &Table::image_output_rgb32, &Table::image_output_rgb32_interlaced},
    {CS_ABGR, &Table::image_output_abgr, &Table::image_output_abgr_interlaced},
    {CS_RGBA, &Table::image_output_rgba, &Table::image_output_rgba_interlaced},
    {CS_YUY2, &Table::image_output_yuy2, &Table::image_output_yuy2_interlaced},
    {CS_UYVY, &Table::image_output_uyvy, &Table::image_output_uyvy_interlaced},
};

int32_t Dispatch(std::span<const Route> routes, ColorSpaceId colorSpace, bool interlaced,
                 PackedAndPlanar frame, int32_t width) {
  ColorSpaceId kind = colorSpace & kKindMask;
  // No kind at all counts as converted, though nothing is written.
  if (kind == 0) return kConverted;
  // YVYU is YUY2 with the two chroma samples exchanged, so exchanging the planes lets the YUY2
  // routines serve it. frame is a copy, and the caller's planes keep their order.
  if (kind == CS_YVYU) {
    kind = CS_YUY2;
    std::swap(frame.u, frame.v);
  }
  // A kind without a route, such as YV12 as input, gets kUnsupportedKind before any pixel is
  // touched.
  const auto route = std::ranges::find(routes, kind, &Route::kind);
  if (route == routes.end()) return kUnsupportedKind;

  // A new route needs a kind that ColorSpaceInfoByFlags knows, since its Bpp is read below.
  const Slot slot = interlaced ? route->interlaced : route->progressive;
  image_convert_safe(ImageRoutineTable.*slot, kPortableRoutines.*slot,
                     ColorSpaceInfoByFlags(kind)->Bpp, frame.packed, frame.packedStride, frame.y,
                     frame.u, frame.v, frame.yStride, frame.chromaStride, width, frame.height);
  return kConverted;
}

// One shape of routine serves both directions; none writes to its source.
uint8_t* AsSource(const uint8_t* plane) { return const_cast<uint8_t*>(plane); }

}  // namespace

int32_t image_input(uint8_t* const dstPlanes[3], int32_t width, int32_t height, int32_t yStride,
                    int32_t chromaStride, const uint8_t* src, int32_t srcStride,
                    uint32_t colorSpace, uint32_t interlaced) {
  const PackedAndPlanar frame = {.packed = AsSource(src),
                                 .packedStride = srcStride,
                                 .y = dstPlanes[0],
                                 .u = dstPlanes[1],
                                 .v = dstPlanes[2],
                                 .yStride = yStride,
                                 .chromaStride = chromaStride,
                                 .height = height};
  return Dispatch(kInputRoutes, colorSpace, interlaced != 0, frame, width);
}

int32_t image_output(const uint8_t* const srcPlanes[3], int32_t width, int32_t height,
                     const int32_t srcStrides[2], uint8_t* const dstPlanes[3],
                     const int32_t dstStrides[2], uint32_t colorSpace, uint32_t interlaced) {
  if ((colorSpace & kKindMask) == CS_YV12) {
    // The planes go in the order Y, V, U on both sides; changing it on one side alone would
    // exchange the chroma.
    ImageRoutineTable.image_copy_yv12(dstPlanes[0], dstPlanes[2], dstPlanes[1], dstStrides[0],
                                      dstStrides[1], srcPlanes[0], srcPlanes[2], srcPlanes[1],
                                      srcStrides[0], srcStrides[1], width, height);
    return kConverted;
  }
  const PackedAndPlanar frame = {.packed = dstPlanes[0],
                                 .packedStride = dstStrides[0],
                                 .y = AsSource(srcPlanes[0]),
                                 .u = AsSource(srcPlanes[1]),
                                 .v = AsSource(srcPlanes[2]),
                                 .yStride = srcStrides[0],
                                 .chromaStride = srcStrides[1],
                                 .height = height};
  return Dispatch(kOutputRoutes, colorSpace, interlaced != 0, frame, width);
}

// Keeps the fast routine within the packed row. That routine is taken to work in blocks of 16
// columns, and so may run past width. Where the stride leaves no room for that, it gets only whole
// blocks and the portable routine takes the remainder.
void image_convert_safe(PackedPlanarRoutine fast, PackedPlanarRoutine portable,
                        int32_t bytesPerPixel, uint8_t* packed, int32_t packedStride, uint8_t* y,
                        uint8_t* u, uint8_t* v, int32_t yStride, int32_t chromaStride,
                        int32_t width, int32_t height) {
  if (width < 1) return;
  // first must be even, because two columns share one chroma sample. The starts used below are 0,
  // a multiple of 16, or 2 less than one.
  const auto convert = [&](PackedPlanarRoutine routine, int32_t first, int32_t end) {
    routine(packed + first * bytesPerPixel, packedStride, y + first, u + first / 2, v + first / 2,
            yStride, chromaStride, end - first, height);
  };
  // For 100 columns of RGB24, blocks is 7 and needs 336 bytes. A stride of 300 splits the row: the
  // fast routine takes 96 columns, the portable one the last 4. A stride of 336 lets the fast
  // routine take all 100. With a negative stride the test holds whenever the two routines differ.
  const int32_t blocks = (width + kBlockWidth - 1) / kBlockWidth;
  const bool split = fast != portable && packedStride < blocks * kBlockWidth * bytesPerPixel;
  const int32_t fastWidth = split ? width - width % kBlockWidth : width;

  if (fastWidth < width) {
    // A single last column needs the chroma of the pair before it. The portable routine goes first
    // so that it can take in that pair, which the fast one then converts again.
    const bool needsNeighbour = fastWidth > 0 && width - fastWidth == 1;
    // For a split at width 97, fastWidth is 96 and the portable routine converts columns 94 to 96.
    // A width of 1 has no pair before it and starts at 0.
    convert(portable, needsNeighbour ? fastWidth - 2 : fastWidth, width);
  }
  // Below 16 columns a split leaves nothing for the fast routine, and the portable one has already
  // done the whole width.
  if (fastWidth > 0) convert(fast, 0, fastWidth);
}

}  // namespace YImageFilter
