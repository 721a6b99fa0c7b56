/*
 * Chooses the converter for each slot of a global table from the CPU's feature flags. RoutinesFor
 * starts from a complete portable set and replaces single slots with faster routines.
 * image_init_routines prepares the YUV tables, builds the new set in a local copy and then stores
 * it under a lock, but only if it differs from the current one.
 */
#include "image/colorspace/routine_table.h"

#include "frame/base/lock.h"
#include "image/colorspace/planar_dispatch.h"
#include "image/colorspace/planar_fast.h"
#include "image/colorspace/planar_portable.h"
#include "image/colorspace/yuv_to_rgb_tables.h"
#include "image/global_config.h"

namespace YImageFilter {

// Fills each slot of the struct, so a slot that no CPU flag replaces still has a routine.
constexpr ImageRoutines kPortableRoutines = {
    .image_input_rgb15 = image_input_rgb15_c,
    .image_input_rgb16 = image_input_rgb16_c,
    .image_input_rgb24 = image_input_rgb24_c,
    .image_input_rgb32 = image_input_rgb32_c,
    .image_input_abgr = image_input_abgr_c,
    .image_input_rgba = image_input_rgba_c,
    .image_input_yuy2 = image_input_yuy2_c,
    .image_input_uyvy = image_input_uyvy_c,
    .image_input_rgb15_interlaced = image_input_rgb15_interlaced_c,
    .image_input_rgb16_interlaced = image_input_rgb16_interlaced_c,
    .image_input_rgb24_interlaced = image_input_rgb24_interlaced_c,
    .image_input_rgb32_interlaced = image_input_rgb32_interlaced_c,
    .image_input_abgr_interlaced = image_input_abgr_interlaced_c,
    .image_input_rgba_interlaced = image_input_rgba_interlaced_c,
    .image_input_yuy2_interlaced = image_input_yuy2_interlaced_c,
    .image_input_uyvy_interlaced = image_input_uyvy_interlaced_c,
    .image_input_nv12 = image_input_nv12_c,
    .image_copy_yv12 = image_copy_yv12_c,
    .image_output_rgb15 = image_output_rgb15_c,
    .image_output_rgb16 = image_output_rgb16_c,
    .image_output_rgb24 = image_output_rgb24_c,
    .image_output_rgb32 = image_output_rgb32_c,
    .image_output_abgr = image_output_abgr_c,
    .image_output_rgba = image_output_rgba_c,
    .image_output_yuy2 = image_output_yuy2_c,
    .image_output_uyvy = image_output_uyvy_c,
    .image_output_rgb15_interlaced = image_output_rgb15_interlaced_c,
    .image_output_rgb16_interlaced = image_output_rgb16_interlaced_c,
    .image_output_rgb24_interlaced = image_output_rgb24_interlaced_c,
    .image_output_rgb32_interlaced = image_output_rgb32_interlaced_c,
    .image_output_abgr_interlaced = image_output_abgr_interlaced_c,
    .image_output_rgba_interlaced = image_output_rgba_interlaced_c,
    .image_output_yuy2_interlaced = image_output_yuy2_interlaced_c,
    .image_output_uyvy_interlaced = image_output_uyvy_interlaced_c,
};

// All slots are null until the first call of image_init_routines.
ImageRoutines ImageRoutineTable;

namespace {

// The flags are tested separately and later blocks overwrite earlier ones, so their order sets the
// preference. With both kCpuMmx and kCpuMmxExt set, image_input_yuy2 becomes the mmx routine first
// and ends as the xmm one, while image_input_rgb24 stays with mmx.
ImageRoutines RoutinesFor(uint32_t cpuFlags) {
  ImageRoutines routines = kPortableRoutines;
  if (cpuFlags & kCpuMmx) {
    routines.image_copy_yv12 = image_copy_yv12_mmx;
    routines.image_input_rgb24 = image_input_rgb24_mmx;
    routines.image_input_rgb32 = image_input_rgb32_mmx;
    routines.image_input_yuy2 = image_input_yuy2_mmx;
    routines.image_input_uyvy = image_input_uyvy_mmx;
    routines.image_output_rgb24 = image_output_rgb24_mmx;
    routines.image_output_rgb32 = image_output_rgb32_mmx;
    routines.image_output_yuy2 = image_output_yuy2_mmx;
    routines.image_output_uyvy = image_output_uyvy_mmx;
    // Of the interlaced slots, just these two outputs are ever replaced; the others stay portable
    // whatever the flags.
    routines.image_output_yuy2_interlaced = image_output_yuy2_interlaced_mmx;
    routines.image_output_uyvy_interlaced = image_output_uyvy_interlaced_mmx;
  }
  if (cpuFlags & kCpu3dNow) {
    routines.image_input_yuy2 = image_input_yuy2_3dnow;
    routines.image_input_uyvy = image_input_uyvy_3dnow;
  }
  if (cpuFlags & kCpuMmxExt) {
    routines.image_copy_yv12 = image_copy_yv12_xmm;
    routines.image_input_yuy2 = image_input_yuy2_xmm;
    routines.image_input_uyvy = image_input_uyvy_xmm;
  }
  return routines;
}

}  // namespace

int32_t image_init_routines(uint32_t cpuFlags) {
  // Runs before the routines are stored, so the tables are filled by the time a caller finds a
  // converter in ImageRoutineTable.
  image_init_yuv_tables();
  // Built aside so that the shared table never passes through the portable set on its way to the
  // final one.
  const ImageRoutines routines = RoutinesFor(cpuFlags);

  // Other threads may be converting, and they read the table without a lock.
  static YBASELIB::YLock setUpLock;
  // Keeps two initialising calls from comparing and writing the table at the same time. It does
  // not hold back readers.
  const YBASELIB::YAutoLock guard(&setUpLock);
  // A repeated call with the same flags finds the sets equal and writes nothing, which leaves the
  // table undisturbed for threads that are reading it.
  if (ImageRoutineTable != routines) ImageRoutineTable = routines;
  return 0;
}

}  // namespace YImageFilter
