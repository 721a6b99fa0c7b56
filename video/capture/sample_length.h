// Which lengths of a captured frame the capture road takes.
#pragma once

#include <windows.h>

#include <cstdint>

namespace YVideo {

// The lengths of a frame that are taken: at least the bytes of its picture as its rows are read,
// and at most the header's image size where that is larger. Cameras and decoders that state a
// padded size deliver frames of either length, and only the picture is read from them.
struct SampleLengths {
  uint32_t least = 0;
  uint32_t most = 0;

  bool Takes(uint32_t length) const { return length >= least && length <= most; }
  // The bound that a refused length misses, for the log.
  uint32_t Nearest(uint32_t length) const { return length < least ? least : most; }
};

// The distance between the rows of a frame of `format` as they are read; for planar formats,
// between those of the luma. RGB rows are padded to 4 bytes, unless the header's image size is too
// small for that and so says that they are not.
int CapturedStride(const BITMAPINFOHEADER& format);

// For a frame of `format`, either sign of height. A picture too large for 32 bits takes no length.
SampleLengths CapturedSampleLengths(const BITMAPINFOHEADER& format);

}  // namespace YVideo
