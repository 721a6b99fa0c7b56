// The virtual camera's picture in the formats that it offers. The compressed kinds are stand-ins:
// an "MJPG" or "dvsd" frame carries the picture as "YUY2", which the stand-in decoders unpack.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

// What a sensor or a capture card adds to the luma of a YUV picture.
struct PictureFlaws {
  int noise = 0;              // Each sample moves by up to this many levels, anew in every frame.
  int darkerSecondField = 0;  // The odd rows, the second field, are this many levels darker.
};

// Frame `frame` of the moving test picture as the format describes it: a FourCC among "I420",
// "IYUV", "YV12", "NV12", "YUY2", "YUYV", "UYVY", "MJPG" and "dvsd", or BI_RGB of 16 (RGB555), 24
// or 32 bits. RGB is bottom-up unless the height is negative. Empty for any other format.
std::vector<uint8_t> CameraPicture(const BITMAPINFOHEADER& format, int frame,
                                   const PictureFlaws& flaws = {});

// The bytes of one frame of that format; 0 for a format that CameraPicture does not make.
uint32_t CameraPictureSize(const BITMAPINFOHEADER& format);

// "YUY2" reduced by `factor` in each direction, taking every factor-th pixel.
std::vector<uint8_t> ReduceYuy2(std::span<const uint8_t> picture, int width, int height,
                                int factor);
