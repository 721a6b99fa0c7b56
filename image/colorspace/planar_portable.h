// The portable routines between the packed formats and planar 4:2:0.
#pragma once

#include <cstdint>

#include "image/colorspace/planar_routine.h"
#include "image/colorspace/planar_rows.h"

namespace YImageFilter {

// A whole-frame routine is put together from two parts: `Scan` settles how the frame is walked in
// pairs of rows, and the row routine converts one such pair. This general form serves the layouts
// that are not PackedYuv, whose chroma has to be computed from colours.
template <class Layout, class Scan>
constexpr PackedPlanarRoutine PackedToPlanar = ConvertRowPairs<Scan, RgbRowsToPlanar<Layout>>;
// The constraint makes this the better match for Yuy2 and Uyvy, so the constants below name only a
// layout and a scan and still get the right row routine.
template <PackedYuv Layout, class Scan>
constexpr PackedPlanarRoutine PackedToPlanar<Layout, Scan> =
    ConvertRowPairs<Scan, YuvRowsToPlanar<Layout>>;

// The arithmetic is left at its default, TableArithmetic. The fast RGB outputs use
// SixBitArithmetic instead, which is why their levels are not identical to these.
template <class Layout, class Scan>
constexpr PackedPlanarRoutine PlanarToPacked = ConvertRowPairs<Scan, PlanarRowsToRgb<Layout>>;
// Packed YUV needs no colour arithmetic: the samples are only rearranged, and each chroma row is
// written to both rows of its pair.
template <PackedYuv Layout, class Scan>
constexpr PackedPlanarRoutine PlanarToPacked<Layout, Scan> =
    ConvertRowPairs<Scan, PlanarRowsToYuv<Layout>>;

// Every constant is a plain pointer of the common routine type, so portable and fast routines can
// stand in for one another. RGB24, RGB32, YUY2 and UYVY have counterparts in planar_fast.h that
// must give the same bytes, so a change to their arithmetic has to be made in the kernels too.
constexpr PackedPlanarRoutine image_input_rgb15_c = PackedToPlanar<Rgb15, Progressive>;
constexpr PackedPlanarRoutine image_input_rgb16_c = PackedToPlanar<Rgb16, Progressive>;
constexpr PackedPlanarRoutine image_input_rgb24_c = PackedToPlanar<Rgb24, Progressive>;
constexpr PackedPlanarRoutine image_input_rgb32_c = PackedToPlanar<Rgb32, Progressive>;
constexpr PackedPlanarRoutine image_input_abgr_c = PackedToPlanar<Abgr, Progressive>;
constexpr PackedPlanarRoutine image_input_rgba_c = PackedToPlanar<Rgba, Progressive>;
constexpr PackedPlanarRoutine image_input_argb_c = PackedToPlanar<Argb, Progressive>;
constexpr PackedPlanarRoutine image_input_yuy2_c = PackedToPlanar<Yuy2, Progressive>;
constexpr PackedPlanarRoutine image_input_uyvy_c = PackedToPlanar<Uyvy, Progressive>;

// Only the choice of rows that form a pair differs from the progressive routines; the conversion
// of a pair is the same code. planar_fast.h has no interlaced input.
constexpr PackedPlanarRoutine image_input_rgb15_interlaced_c = PackedToPlanar<Rgb15, Interlaced>;
constexpr PackedPlanarRoutine image_input_rgb16_interlaced_c = PackedToPlanar<Rgb16, Interlaced>;
constexpr PackedPlanarRoutine image_input_rgb24_interlaced_c = PackedToPlanar<Rgb24, Interlaced>;
constexpr PackedPlanarRoutine image_input_rgb32_interlaced_c = PackedToPlanar<Rgb32, Interlaced>;
constexpr PackedPlanarRoutine image_input_abgr_interlaced_c = PackedToPlanar<Abgr, Interlaced>;
constexpr PackedPlanarRoutine image_input_rgba_interlaced_c = PackedToPlanar<Rgba, Interlaced>;
constexpr PackedPlanarRoutine image_input_argb_interlaced_c = PackedToPlanar<Argb, Interlaced>;
constexpr PackedPlanarRoutine image_input_yuy2_interlaced_c = PackedToPlanar<Yuy2, Interlaced>;
constexpr PackedPlanarRoutine image_input_uyvy_interlaced_c = PackedToPlanar<Uyvy, Interlaced>;

// RGB15 and RGB16 are dithered along the row, so a pixel there depends on those to its left. In
// the other layouts each pixel depends on its own samples alone.
constexpr PackedPlanarRoutine image_output_rgb15_c = PlanarToPacked<Rgb15, Progressive>;
constexpr PackedPlanarRoutine image_output_rgb16_c = PlanarToPacked<Rgb16, Progressive>;
constexpr PackedPlanarRoutine image_output_rgb24_c = PlanarToPacked<Rgb24, Progressive>;
constexpr PackedPlanarRoutine image_output_rgb32_c = PlanarToPacked<Rgb32, Progressive>;
constexpr PackedPlanarRoutine image_output_abgr_c = PlanarToPacked<Abgr, Progressive>;
constexpr PackedPlanarRoutine image_output_rgba_c = PlanarToPacked<Rgba, Progressive>;
constexpr PackedPlanarRoutine image_output_argb_c = PlanarToPacked<Argb, Progressive>;
constexpr PackedPlanarRoutine image_output_yuy2_c = PlanarToPacked<Yuy2, Progressive>;
constexpr PackedPlanarRoutine image_output_uyvy_c = PlanarToPacked<Uyvy, Progressive>;

// Of these, YUY2 and UYVY alone have fast counterparts, which pair the same kernels with the
// Interlaced scan.
constexpr PackedPlanarRoutine image_output_rgb15_interlaced_c = PlanarToPacked<Rgb15, Interlaced>;
constexpr PackedPlanarRoutine image_output_rgb16_interlaced_c = PlanarToPacked<Rgb16, Interlaced>;
constexpr PackedPlanarRoutine image_output_rgb24_interlaced_c = PlanarToPacked<Rgb24, Interlaced>;
constexpr PackedPlanarRoutine image_output_rgb32_interlaced_c = PlanarToPacked<Rgb32, Interlaced>;
constexpr PackedPlanarRoutine image_output_abgr_interlaced_c = PlanarToPacked<Abgr, Interlaced>;
constexpr PackedPlanarRoutine image_output_rgba_interlaced_c = PlanarToPacked<Rgba, Interlaced>;
constexpr PackedPlanarRoutine image_output_argb_interlaced_c = PlanarToPacked<Argb, Interlaced>;
constexpr PackedPlanarRoutine image_output_yuy2_interlaced_c = PlanarToPacked<Yuy2, Interlaced>;
constexpr PackedPlanarRoutine image_output_uyvy_interlaced_c = PlanarToPacked<Uyvy, Interlaced>;

// The chroma pairs follow the luma rows with no padding between their own rows, and the first byte
// of each goes to `v`.
void image_input_nv12_c(uint8_t* packed, int32_t packedStride, uint8_t* y, uint8_t* u, uint8_t* v,
                        int32_t yStride, int32_t chromaStride, int32_t width, int32_t height);

// U and V share one stride on each side. image_copy_yv12_mmx and image_copy_yv12_xmm are this very
// function, so a change here reaches them as well.
void image_copy_yv12_c(uint8_t* dstY, uint8_t* dstU, uint8_t* dstV, int32_t dstYStride,
                       int32_t dstChromaStride, const uint8_t* srcY, const uint8_t* srcU,
                       const uint8_t* srcV, int32_t srcYStride, int32_t srcChromaStride,
                       int32_t width, int32_t height);

}  // namespace YImageFilter
