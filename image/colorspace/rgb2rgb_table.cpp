/*
 * Puts the addresses of the RGB and YUV converters into one global table of function pointers,
 * through which callers then reach them.
 */
#include "image/colorspace/rgb2rgb_table.h"

namespace YImageFilter {

// Static storage leaves each slot null, so rgb2rgb_init has to run before a call through the
// table.
Rgb2RgbRoutines Rgb2RgbRoutineTable;

void rgb2rgb_init() {
  // Designated initializers must follow the order of the struct's members, and a slot left out
  // here would become null.
  Rgb2RgbRoutineTable = {
      .rgb24to32 = rgb24to32,
      .rgb32to24 = rgb32to24,
      .rgb15to16 = rgb15to16,
      .rgb16to15 = rgb16to15,
      .rgb32to16 = rgb32to16,
      .rgb32tobgr16 = rgb32tobgr16,
      .rgb32to15 = rgb32to15,
      .rgb32tobgr15 = rgb32tobgr15,
      .rgb24to16 = rgb24to16,
      .rgb24tobgr16 = rgb24tobgr16,
      .rgb24to15 = rgb24to15,
      .rgb24tobgr15 = rgb24tobgr15,
      .rgb15to24 = rgb15to24,
      .rgb16to24 = rgb16to24,
      .rgb15to32 = rgb15to32,
      .rgb16to32 = rgb16to32,
      .rgb32tobgr32 = rgb32tobgr32,
      .rgb24tobgr24 = rgb24tobgr24,
      .yv12toyuy2 = yv12toyuy2,
      .yv12touyvy = yv12touyvy,
      .yv12tovyuy = yv12tovyuy,
      .yv12toyvyu = yv12toyvyu,
      .yuv422ptoyuy2 = yuv422ptoyuy2,
      .yuy2toyv12 = yuy2toyv12,
      .rgb24toyv12 = rgb24toyv12,
      .planar2x = planar2x,
      .interleavebytes = interleavebytes,
      .uvplanes2x = uvplanes2x,
      .yvu9toyuy2 = yvu9toyuy2,
  };
}

}  // namespace YImageFilter
