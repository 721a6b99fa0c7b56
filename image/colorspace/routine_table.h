/*
 * Declares the table of routines that convert between packed pictures and planar 4:2:0, the
 * portable set it starts from, and the live copy that callers use. Slots of one type share a
 * signature, so a caller can choose a format once and then call any of them in the same way.
 */
#pragma once

#include "image/colorspace/planar_routine.h"

namespace YImageFilter {

// "Input" converts to planar 4:2:0, and "output" from it.
struct ImageRoutines {
  PackedPlanarRoutine image_input_rgb15;
  PackedPlanarRoutine image_input_rgb16;
  PackedPlanarRoutine image_input_rgb24;
  PackedPlanarRoutine image_input_rgb32;
  PackedPlanarRoutine image_input_abgr;
  PackedPlanarRoutine image_input_rgba;
  PackedPlanarRoutine image_input_yuy2;
  PackedPlanarRoutine image_input_uyvy;

  PackedPlanarRoutine image_input_rgb15_interlaced;
  PackedPlanarRoutine image_input_rgb16_interlaced;
  PackedPlanarRoutine image_input_rgb24_interlaced;
  PackedPlanarRoutine image_input_rgb32_interlaced;
  PackedPlanarRoutine image_input_abgr_interlaced;
  PackedPlanarRoutine image_input_rgba_interlaced;
  PackedPlanarRoutine image_input_yuy2_interlaced;
  PackedPlanarRoutine image_input_uyvy_interlaced;

  // NV12 has neither an interlaced slot nor an output slot.
  PackedPlanarRoutine image_input_nv12;
  // Has its own type because both sides of the copy are planar.
  PlanarCopyRoutine image_copy_yv12;

  PackedPlanarRoutine image_output_rgb15;
  PackedPlanarRoutine image_output_rgb16;
  PackedPlanarRoutine image_output_rgb24;
  PackedPlanarRoutine image_output_rgb32;
  PackedPlanarRoutine image_output_abgr;
  PackedPlanarRoutine image_output_rgba;
  PackedPlanarRoutine image_output_yuy2;
  PackedPlanarRoutine image_output_uyvy;

  PackedPlanarRoutine image_output_rgb15_interlaced;
  PackedPlanarRoutine image_output_rgb16_interlaced;
  PackedPlanarRoutine image_output_rgb24_interlaced;
  PackedPlanarRoutine image_output_rgb32_interlaced;
  PackedPlanarRoutine image_output_abgr_interlaced;
  PackedPlanarRoutine image_output_rgba_interlaced;
  PackedPlanarRoutine image_output_yuy2_interlaced;
  PackedPlanarRoutine image_output_uyvy_interlaced;

  // Compares the pointers slot by slot. image_init_routines uses it to avoid rewriting an
  // unchanged table, and a newly added slot is included automatically.
  bool operator==(const ImageRoutines&) const = default;
};

// A namespace-scope constant is private to its source file by default; extern makes this one
// shared.
extern const ImageRoutines kPortableRoutines;

// Filled by image_init_routines.
extern ImageRoutines ImageRoutineTable;

}  // namespace YImageFilter
