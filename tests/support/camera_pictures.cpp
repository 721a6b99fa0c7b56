/*
 * Turns a numbered frame of a moving test picture into the byte layout that a BITMAPINFOHEADER
 * asks for. CameraPicture checks the size and then takes one of two paths: BI_RGB goes through
 * Rgb, while the FourCC kinds start from an I420 picture, receive the flaws and are repacked by
 * the helpers. CameraPictureSize works out the byte count from the header alone, so its cases must
 * stay in step with the layouts that CameraPicture makes.
 */
#include "tests/support/camera_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "tests/support/test_picture.h"

namespace {

// The first character lands in the lowest byte, as biCompression stores it: "YUY2" gives
// 0x32595559. Being constexpr, it can label the cases of a switch.
constexpr DWORD FourCc(const char (&code)[5]) {
  return static_cast<DWORD>(code[0]) | static_cast<DWORD>(code[1]) << 8 |
         static_cast<DWORD>(code[2]) << 16 | static_cast<DWORD>(code[3]) << 24;
}

// Packed 4:2:2 from planar 4:2:0, each chroma row serving two rows; `order` names the byte
// positions of Y0, U, Y1 and V within a pair of pixels.
std::vector<uint8_t> Packed422(const std::vector<uint8_t>& i420, int width, int height,
                               const int (&order)[4]) {
  std::vector<uint8_t> packed(static_cast<size_t>(width) * height * 2);
  const uint8_t* luma = i420.data();
  const uint8_t* u = luma + static_cast<size_t>(width) * height;
  const uint8_t* v = u + static_cast<size_t>(width / 2) * (height / 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 2) {
      uint8_t* pair = &packed[(static_cast<size_t>(y) * width + x) * 2];
      // Halving y makes rows 2 and 3 read the same chroma row. At width 4, the pixel pair at x =
      // 2, y = 3 uses chroma sample 1 * 2 + 1 = 3. Odd sizes would break this indexing;
      // CameraPicture turns them away first.
      const size_t chroma = static_cast<size_t>(y / 2) * (width / 2) + x / 2;
      pair[order[0]] = luma[static_cast<size_t>(y) * width + x];
      pair[order[1]] = u[chroma];
      pair[order[2]] = luma[static_cast<size_t>(y) * width + x + 1];
      pair[order[3]] = v[chroma];
    }
  }
  return packed;
}

std::vector<uint8_t> Nv12(std::vector<uint8_t> i420, int width, int height) {
  const size_t lumaSize = static_cast<size_t>(width) * height;
  const size_t chromaSize = lumaSize / 4;
  std::vector<uint8_t> nv12(i420.begin(), i420.begin() + static_cast<ptrdiff_t>(lumaSize));
  nv12.resize(lumaSize + 2 * chromaSize);
  // The U and V planes, a quarter of the luma size each, become one plane of alternating U and V
  // bytes.
  for (size_t i = 0; i < chromaSize; ++i) {
    nv12[lumaSize + 2 * i] = i420[lumaSize + i];
    nv12[lumaSize + 2 * i + 1] = i420[lumaSize + chromaSize + i];
  }
  return nv12;
}

std::vector<uint8_t> Rgb555(const std::vector<uint8_t>& rgb24, int width, int height) {
  // Rows of a DIB are padded to multiples of 4 bytes: 6 pixels of 24 bits take 18 bytes and occupy
  // 20.
  const size_t inStride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t outStride = (static_cast<size_t>(width) * 2 + 3) & ~size_t{3};
  std::vector<uint8_t> out(outStride * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* bgr = &rgb24[y * inStride + x * 3];
      // Keeps the top five bits of each channel, red highest, so pure red becomes 31 << 10 =
      // 0x7C00 and white 0x7FFF. The source bytes are in the order blue, green, red.
      const uint16_t pixel =
          static_cast<uint16_t>((bgr[2] >> 3) << 10 | (bgr[1] >> 3) << 5 | bgr[0] >> 3);
      std::memcpy(&out[y * outStride + x * 2], &pixel, 2);
    }
  }
  return out;
}

std::vector<uint8_t> Rgb(const BITMAPINFOHEADER& format, int frame) {
  const int width = format.biWidth;
  const int height = std::abs(format.biHeight);
  std::vector<uint8_t> rgb;
  if (format.biBitCount == 16) {
    rgb = Rgb555(MovingPictureRgb(width, height, frame, 24), width, height);
  } else if (format.biBitCount == 24 || format.biBitCount == 32) {
    rgb = MovingPictureRgb(width, height, frame, format.biBitCount);
  } else {
    return {};
  }
  if (format.biHeight < 0) {
    // Top-down: the same picture, its rows in the other order.
    const size_t stride = rgb.size() / height;
    std::vector<uint8_t> flipped(rgb.size());
    for (int y = 0; y < height; ++y) {
      std::memcpy(&flipped[y * stride], &rgb[(height - 1 - y) * stride], stride);
    }
    rgb = std::move(flipped);
  }
  return rgb;
}

void AddFlaws(std::vector<uint8_t>& i420, int width, int height, int frame,
              const PictureFlaws& flaws) {
  // The seed depends on the frame alone, so a frame gets the same noise whenever it is made.
  // Adding 1 keeps frames 0 and 1 apart: minstd_rand replaces a seed of 0 by 1. `flaws.noise` must
  // not be negative, or the range of the distribution would be reversed.
  std::minstd_rand random(static_cast<unsigned>(frame) + 1);
  std::uniform_int_distribution<int> noise(-flaws.noise, flaws.noise);
  for (int y = 0; y < height; ++y) {
    const int darker = y % 2 ? flaws.darkerSecondField : 0;
    for (uint8_t& sample : std::span(&i420[static_cast<size_t>(y) * width], width)) {
      // The sum is an int and may leave the byte range; a sample of 5 made 10 darker gives -5 and
      // is stored as 0 instead of wrapping round to 251.
      sample = static_cast<uint8_t>(std::clamp(sample - darker + noise(random), 0, 255));
    }
  }
}

}  // namespace

std::vector<uint8_t> CameraPicture(const BITMAPINFOHEADER& format, int frame,
                                   const PictureFlaws& flaws) {
  const int width = format.biWidth;
  const int height = std::abs(format.biHeight);
  if (width <= 0 || height <= 0 || width % 2 || height % 2) return {};
  // RGB leaves before AddFlaws, so `flaws` has no effect on it.
  if (format.biCompression == BI_RGB) return Rgb(format, frame);
  std::vector<uint8_t> i420 = MovingPictureI420(width, height, frame);
  AddFlaws(i420, width, height, frame, flaws);
  switch (format.biCompression) {
    case FourCc("I420"):
    case FourCc("IYUV"):
      return i420;
    case FourCc("YV12"):
      return SwapChromaPlanes(std::move(i420));
    case FourCc("NV12"):
      return Nv12(std::move(i420), width, height);
    case FourCc("YUY2"):
    case FourCc("YUYV"):
    case FourCc("MJPG"):
    case FourCc("dvsd"):
      return Packed422(i420, width, height, {0, 1, 2, 3});
    case FourCc("UYVY"):
      return Packed422(i420, width, height, {1, 0, 3, 2});
    default:
      return {};
  }
}

uint32_t CameraPictureSize(const BITMAPINFOHEADER& format) {
  const uint32_t width = static_cast<uint32_t>(format.biWidth);
  const uint32_t height = static_cast<uint32_t>(std::abs(format.biHeight));
  if (format.biCompression == BI_RGB) {
    // For 24 bits and a width of 6, a row of 18 bytes is rounded up to 20, the same padding that
    // Rgb555 assumes for its input.
    return ((width * format.biBitCount / 8 + 3) & ~3u) * height;
  }
  switch (format.biCompression) {
    case FourCc("I420"):
    case FourCc("IYUV"):
    case FourCc("YV12"):
    case FourCc("NV12"):
      return width * height * 3 / 2;
    case FourCc("YUY2"):
    case FourCc("YUYV"):
    case FourCc("UYVY"):
    case FourCc("MJPG"):
    case FourCc("dvsd"):
      return width * height * 2;
    default:
      return 0;
  }
}

std::vector<uint8_t> ReduceYuy2(std::span<const uint8_t> picture, int width, int height,
                                int factor) {
  // The output width is rounded down to an even number because YUY2 stores pixels in pairs: 728 /
  // 8 = 91 becomes 90. Yuy2Type announces its size by the same rounding, so the two must change
  // together.
  const int outWidth = width / factor & ~1;
  const int outHeight = height / factor;
  std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * 2);
  for (int y = 0; y < outHeight; ++y) {
    const uint8_t* row = &picture[static_cast<size_t>(y) * factor * width * 2];
    for (int x = 0; x < outWidth; x += 2) {
      // Finds the four-byte group that holds source pixel x * factor. With factor 2 and x = 2 that
      // is byte 8, the start of pixel 4. The group supplies the first luma and both chroma
      // samples; the second luma comes from pixel (x + 1) * factor = 6, at byte 12.
      const uint8_t* pair = &row[static_cast<size_t>(x) * factor / 2 * 2 * 2];
      uint8_t* to = &out[(static_cast<size_t>(y) * outWidth + x) * 2];
      to[0] = pair[0];
      to[1] = pair[1];
      to[2] = row[(static_cast<size_t>(x + 1) * factor) * 2];
      to[3] = pair[3];
    }
  }
  return out;
}
