#pragma once

#include <cstdint>

#include "image/aligned_memory.h"
#include "image/plane_set.h"

namespace YImageFilter {

// An unsharp mask for the luma: it amplifies each sample's difference to the mean of the 3 x 3
// samples around it. The outermost columns, the first row and the last two are copied as they are.
class TimgFilterUnsharp final {
 public:
  virtual void Reset() { ReleaseBuffers(); }
  virtual void ReleaseBuffers();

  virtual void Process(const TplaneSet& planeSet, uint8_t* const dstPlanes[],
                       const int dstStrides[]);

  // Writes nothing on a processor without MMX, or when there is no memory.
  virtual void ApplyUnsharp(int width, int height, const uint8_t* const srcPlanes[],
                            const int srcStrides[], uint8_t* const dstPlanes[],
                            const int dstStrides[]);

 private:
  // The difference grows by this many 32nds.
  int16_t amount_ = 30;
  // The sums of three neighbours, for the three rows around the one being sharpened.
  AlignedArray<uint16_t> sumBuffer_;
  int sumStride_ = 0;
};

}  // namespace YImageFilter
