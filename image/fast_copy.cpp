/*
 * Copies bytes and planes, and starts the two function pointers at the plain versions, so they can
 * be called before anything else is chosen.
 */
#include "image/fast_copy.h"

#include <cstddef>
#include <cstring>

#include "image/image_library.h"

namespace YImageFilter {

MemcpyRoutine pfnImgMemcpy = ImgMemcpy_plain;
BitBltRoutine pfnImgBitBlt = ImgBitBlt_plain;

int ImgMemcpy_plain(void* dst, const void* src, int size) {
  if (size > 0) std::memcpy(dst, src, size);
  return size;
}

void ImgBitBlt_plain(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rowBytes,
                     int rows) {
  if (rowBytes <= 0 || rows <= 0) return;
  // Without padding on either side the plane is one run of bytes. The cast keeps the product out
  // of int.
  if (dstStride == rowBytes && srcStride == rowBytes) {
    std::memcpy(dst, src, static_cast<size_t>(rowBytes) * rows);
    return;
  }
  for (ptrdiff_t y = 0; y < rows; ++y) {
    std::memcpy(dst + y * dstStride, src + y * srcStride, rowBytes);
  }
}

int ImgMemcpy(void* dst, const void* src, int size) { return pfnImgMemcpy(dst, src, size); }

}  // namespace YImageFilter
