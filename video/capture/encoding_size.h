// How the encoding follows the window in which the far end shows the video.
#pragma once

#include <windows.h>

#include <cstdint>

namespace YVideo {

// The encoding size never drops below this, nor grows above the largest that a packet header
// carries in multiples of 16.
constexpr int kSmallestEncodingSide = 16;
constexpr int kLargestEncodingSide = 2040;

// A picture of `picture` pixels as the window of `window` pixels needs it: the picture's own size
// for a window that is unknown (a side of 0) or large enough, else the smallest size in steps of an
// eighth of the picture that keeps its shape and covers the window. Sides are rounded down to
// multiples of 16, and kept within the limits above.
SIZE EncodingSizeForWindow(SIZE picture, SIZE window);

// The bit rate for a picture scaled from `inputPixels` to `encodingPixels`: it falls by half for
// each third of the pixel count, but not below what the encoding size needs at `frameRate` (10000
// bits a frame at 320 x 240, twice that for three times the pixels), nor that above `bitrate`.
int32_t ScaledBitrate(int32_t bitrate, int32_t frameRate, int64_t encodingPixels,
                      int64_t inputPixels);

}  // namespace YVideo
