// Whether a picture at a given stride fits the buffer that holds it. Every entry that takes a size
// and a stride from its caller asks it in the same way, before it forms a pointer into the buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace YImageFilter {

// The bytes of one plane that are read or written, from the start of the buffer. The offset and the
// row length are 64 bits wide, so that products of a caller's stride cannot wrap.
struct PlaneExtent {
  int64_t offset;
  int stride;
  int64_t rowBytes;
  int rows;
};

// Whether `size` bytes hold every plane: the largest end over all of them, as a narrow stride can
// end the first plane after the last. The padding of a plane's last row may be missing. A plane
// without rows or bytes takes nothing. Rows that walk upwards would leave the plane at once.
constexpr bool FitsIn(std::span<const PlaneExtent> planes, int64_t size) {
  int64_t end = 0;
  for (const PlaneExtent& plane : planes) {
    if (plane.rows < 1 || plane.rowBytes < 1) continue;
    // Checking the offset first keeps the sum below far from overflowing.
    if (plane.offset < 0 || plane.offset > size || plane.stride < 0) return false;
    end = std::max(end, plane.offset + int64_t{plane.stride} * (plane.rows - 1) + plane.rowBytes);
  }
  return end <= size;
}

}  // namespace YImageFilter
