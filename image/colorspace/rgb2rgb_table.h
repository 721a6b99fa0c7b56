/*
 * Declares a table of pixel format converters and the function that fills it, so that callers can
 * pick a routine by its slot.
 */
#pragma once

#include "image/colorspace/rgb_to_rgb.h"
#include "image/colorspace/yuv_repack.h"

namespace YImageFilter {

// Each slot is named after the routine that rgb2rgb_init puts into it.
struct Rgb2RgbRoutines {
  RgbRowRoutine rgb24to32;
  RgbRowRoutine rgb32to24;
  RgbRowRoutine rgb15to16;
  RgbRowRoutine rgb16to15;
  RgbRowRoutine rgb32to16;
  RgbRowRoutine rgb32tobgr16;
  RgbRowRoutine rgb32to15;
  RgbRowRoutine rgb32tobgr15;
  RgbRowRoutine rgb24to16;
  RgbRowRoutine rgb24tobgr16;
  RgbRowRoutine rgb24to15;
  RgbRowRoutine rgb24tobgr15;
  RgbRowRoutine rgb15to24;
  RgbRowRoutine rgb16to24;
  RgbRowRoutine rgb15to32;
  RgbRowRoutine rgb16to32;
  RgbRowRoutine rgb32tobgr32;
  RgbRowRoutine rgb24tobgr24;
  PlanarPackRoutine yv12toyuy2;
  PlanarPackRoutine yv12touyvy;
  PlanarPackRoutine yv12tovyuy;
  PlanarPackRoutine yv12toyvyu;
  // Takes the same arguments as the yv12 slots, but moves to a new chroma row after each picture
  // row instead of every second one.
  PlanarPackRoutine yuv422ptoyuy2;
  Yv12UnpackRoutine yuy2toyv12;
  Yv12UnpackRoutine rgb24toyv12;
  // decltype ties the slot to the function's own signature, and the qualified name keeps the
  // member from being confused with the function.
  decltype(&YImageFilter::planar2x) planar2x;
  decltype(&YImageFilter::interleavebytes) interleavebytes;
  decltype(&YImageFilter::uvplanes2x) uvplanes2x;
  decltype(&YImageFilter::yvu9toyuy2) yvu9toyuy2;
};

extern Rgb2RgbRoutines Rgb2RgbRoutineTable;

void rgb2rgb_init();

}  // namespace YImageFilter
