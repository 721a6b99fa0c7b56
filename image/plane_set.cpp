/*
 * Lays out one block of memory for all planes of a frame and copies frames into it. Setup takes
 * the shape of each plane from the header's format. It must succeed before CopyIn, which relies on
 * the pointers, strides and plane sizes it leaves.
 */
#include "image/plane_set.h"

#include <utility>

#include "image/fast_copy.h"

namespace YImageFilter {

bool TplaneSet::Setup(BITMAPINFOHEADER header) {
  ColorSpaceId flags = 0;
  int headerStrides[kMaxPlanes];
  const TcolorSpaceInfo* format = ColorSpaceFromHeader(flags, headerStrides, header);
  if (!format || header.biWidth < 1 || header.biHeight < 1) return false;

  // Filled aside and moved in last, so an early return leaves the old planes in place.
  TplaneSet set;
  set.width = header.biWidth;
  set.height = header.biHeight;
  set.info = *format;

  // biSizeImage may be 0 or wrong, so the size is worked out from the planes.
  uint64_t offsets[kMaxPlanes] = {};
  uint64_t size = 0;
  for (int i = 0; i < format->numPlanes; ++i) {
    // At 640 x 480 with chroma shifts of 1, the planes start at 0, 307200 and 384000.
    offsets[i] = size;
    set.strides[i] = set.PlaneWidth(i);
    size += static_cast<uint64_t>(set.strides[i]) * set.PlaneHeight(i);
  }
  set.buffer = AllocateAligned(size);
  if (!set.buffer) return false;
  for (int i = 0; i < format->numPlanes; ++i) set.planes[i] = set.buffer.get() + offsets[i];

  *this = std::move(set);
  return true;
}

void TplaneSet::CopyIn(const uint8_t* const srcPlanes[], const int srcStrides[]) {
  for (int i = 0; i < info.numPlanes; ++i) {
    pfnImgBitBlt(planes[i], strides[i], srcPlanes[i], srcStrides[i], PlaneWidth(i), PlaneHeight(i));
  }
}

}  // namespace YImageFilter
