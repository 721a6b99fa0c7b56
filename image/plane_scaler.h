#pragma once

#include <cstdint>

namespace YImageFilter {

// Scales planar 4:2:0 frames, with either order of the chroma planes, whose rows have no padding.
// The source is sw x sh and the destination dw x dh, in samples of the plane that an operation
// names and in pixels where it takes a frame. It has no state, so threads may share one.
class CImagePlaneScaler {
 public:
  virtual ~CImagePlaneScaler() = default;

  // For a destination that is no larger in either direction. Returns 1.
  static int ShrinkFrame(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);
  // For any other. The luma is interpolated and the chroma repeated.
  static void EnlargeFrame(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);

  // Bilinear. The two chroma planes follow one another, and `src` and `dst` point at the first.
  static int ScaleAllPlanes(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);
  static void ResizePlane(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);
  static void ResizeChromaPlanes(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);

  // Destination (y, x) is source (y * sh / dh, x * sw / dw).
  static void ScalePlaneNearest(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);
  static void ScaleChromaNearest(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw, int dh);

  // The next three step by 0.55 columns and 0.6 rows, which turns 352 x 288 into 640 x 480. The
  // source must be large enough for the destination at that ratio.
  static void ScalePlaneFixedNearest(const uint8_t* src, uint8_t* dst, int srcStride, int sh,
                                     int dw, int dh);
  // Takes whole frames, and the sizes of their chroma planes.
  static void ScaleChromaFixedNearest(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                      int dh);
  // Does not write the outermost rows and columns.
  static void ScalePlaneFixedBilinear(const uint8_t* src, uint8_t* dst, int srcStride, int sh,
                                      int dw, int dh);

  // Bilinear in integers, corner to corner. Made for 640 x 480; the destination is at least 2 x 2.
  static void ScalePlaneBilinearVga(const uint8_t* src, uint8_t* dst, int sw, int sh, int dw,
                                    int dh);
};

}  // namespace YImageFilter
