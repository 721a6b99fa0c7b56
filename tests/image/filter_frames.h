// Frames for the tests of the filters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/bitmap_format.h"
#include "tests/support/guarded_buffer.h"

inline std::vector<uint8_t> Noise(size_t size, unsigned seed, int lowest = 0, int highest = 255) {
  std::minstd_rand random(seed + 1);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& value : bytes) value = lowest + random() % (highest - lowest + 1);
  return bytes;
}

// Where the samples of a planar 4:2:0 frame lie.
struct FrameLayout {
  int Width(int plane) const { return plane == 0 ? width : width / 2; }
  int Height(int plane) const { return plane == 0 ? height : height / 2; }
  int Size() const { return stride * height * 3 / 2; }

  int Index(int plane, int x, int y) const {
    if (plane == 0) return y * stride + x;
    return stride * height * (3 + plane) / 4 + y * (stride / 2) + x;
  }

  int width;
  int height;
  int stride = width;
};

// An I420 format for such a frame, whose image size covers the padding of its rows.
inline BITMAPINFOHEADER FormatOf(const FrameLayout& layout) {
  BITMAPINFOHEADER format = I420Format(layout.width, layout.height);
  format.biSizeImage = layout.Size();
  return format;
}

inline std::vector<uint8_t> FlatFrame(const FrameLayout& layout, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> frame(layout.Size(), y);
  std::fill(frame.begin() + layout.Index(1, 0, 0), frame.end(), u);
  std::fill(frame.begin() + layout.Index(2, 0, 0), frame.end(), v);
  return frame;
}

// What `filter` makes of the frame, in memory where one byte too far faults.
inline std::vector<uint8_t> Filtered(const std::vector<uint8_t>& frame, auto filter,
                                     GuardedBuffer::Guard guard = GuardedBuffer::Guard::kAfter) {
  const GuardedBuffer buffer(frame, guard);
  filter(buffer.data());
  return buffer.Bytes();
}

inline constexpr GuardedBuffer::Guard kBothGuards[] = {GuardedBuffer::Guard::kAfter,
                                                       GuardedBuffer::Guard::kBefore};

inline constexpr FrameLayout kAwkwardLayouts[] = {{1, 1},  {2, 2},       {10, 6},   {17, 13},
                                                  {18, 9}, {48, 12, 64}, {638, 14}, {2040, 6}};
