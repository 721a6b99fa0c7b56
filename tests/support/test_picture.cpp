/*
 * Computes a test picture from integer sine waves with four flat patches over its corners, and
 * judges pictures that come back from a codec. The RGB picture is converted from the I420 one, so
 * both layouts are checked against the same corner table. Both corner checks test the buffer
 * length first and then hand a pixel reader to one shared loop. Nothing random goes in: equal
 * sizes and frame numbers give equal bytes.
 */
#include "tests/support/test_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/bitmap_format.h"

namespace {

struct Corner {
  const char* name;
  bool right;
  bool bottom;
  TestColor color;
  uint8_t y, u, v;
};

constexpr Corner kCorners[] = {
    {"top left", false, false, {255, 0, 0}, 81, 90, 240},
    {"top right", true, false, {0, 255, 0}, 145, 54, 34},
    {"bottom left", false, true, {0, 0, 255}, 41, 240, 110},
    {"bottom right", true, true, {255, 255, 0}, 210, 16, 146},
};

// Wide enough for lossy coding and 16-bit colour, far too narrow for another corner's colour.
constexpr int kColorTolerance = 40;

// One period in 1024 steps, from -256 to 256.
constexpr int kPeriod = 1024;
const std::array<int, kPeriod> kWave = [] {
  std::array<int, kPeriod> wave;
  for (int i = 0; i < kPeriod; ++i) {
    wave[i] = std::lround(256 * std::sin(2 * std::numbers::pi * i / kPeriod));
  }
  return wave;
}();

// The mask wraps the phase, negative ones too, because kPeriod is a power of two: -1 becomes 1023.
// The result stays within plus and minus `amplitude`: phase 256 with amplitude 36 gives 256 * 36 /
// 256 = 36.
int Wave(int phase, int amplitude) { return kWave[phase & (kPeriod - 1)] * amplitude / 256; }

// A value from -8 to 7 that is the same for each square of 4 x 4 pixels.
int Speckle(int x, int y) {
  // Unsigned, so that the products below may wrap around; in signed arithmetic that overflow would
  // be undefined. The shift by 28 keeps the top four bits, 0 to 15, before 8 is taken off.
  const uint32_t square = static_cast<uint32_t>(x / 4) * 7919 + static_cast<uint32_t>(y / 4) * 1049;
  return static_cast<int>(square * square * 2654435761u >> 28) - 8;
}

// The layers move at different speeds, so that no single motion vector predicts a block.
uint8_t Luma(int x, int y, int frame) {
  const int swell = Wave(5 * x + 3 * y + 11 * frame, 36);
  // The inner wave bends the ripple by moving its phase up to 300 of the 1024 steps.
  const int ripple = Wave(23 * x - 9 * y + Wave(6 * y + 13 * frame, 300), 22);
  const int threads = Wave(17 * x + 61 * y - 37 * frame, 8);
  // No clamp is needed: the waves add up to at most 66 either way, so the sum runs from 52 to 199.
  // Larger amplitudes must still fit a byte.
  return 126 + swell + ripple + threads + Speckle(x + 3 * frame, y + frame);
}

void PaintCorners(uint8_t* plane, int width, int height, int cornerWidth, int cornerHeight,
                  uint8_t Corner::*component) {
  for (const Corner& corner : kCorners) {
    const int left = corner.right ? width - cornerWidth : 0;
    const int top = corner.bottom ? height - cornerHeight : 0;
    for (int y = top; y < top + cornerHeight; ++y) {
      std::fill_n(plane + y * width + left, cornerWidth, corner.*component);
    }
  }
}

// Limited-range BT.601.
TestColor I420PixelAt(std::span<const uint8_t> picture, int width, int height, int x, int y) {
  // Four pixels share a chroma sample. In an 8 x 4 picture, x = 5 and y = 3 give 32 + 1 * 4 + 2 =
  // 38 for U, and V lies a quarter of the luma size further, at 46.
  const size_t chroma = width * height + y / 2 * (width / 2) + x / 2;
  // Fixed point with 8 fraction bits, where 128 rounds. The red corner's Y of 81 gives 19498; with
  // V at 240, red is (19498 + 409 * 112) >> 8 = 255.
  const int luma = 298 * (picture[y * width + x] - 16) + 128;
  const int u = picture[chroma] - 128;
  const int v = picture[chroma + width * height / 4] - 128;
  const auto toByte = [](int value) { return std::clamp(value >> 8, 0, 255); };
  return {toByte(luma + 409 * v), toByte(luma - 100 * u - 208 * v), toByte(luma + 516 * u)};
}

size_t RgbOffset(int width, int height, int bitCount, int x, int y) {
  return (height - 1 - y) * PaddedRowBytes(width, bitCount) + x * bitCount / 8;
}

}  // namespace

std::vector<uint8_t> MovingPictureI420(int width, int height, int frame) {
  std::vector<uint8_t> picture(width * height * 3 / 2);
  uint8_t* const luma = picture.data();
  uint8_t* const u = luma + width * height;
  uint8_t* const v = u + width * height / 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) luma[y * width + x] = Luma(x, y, frame);
  }
  for (int y = 0, i = 0; y < height / 2; ++y) {
    for (int x = 0; x < width / 2; ++x, ++i) {
      u[i] = 128 + Wave(9 * x + 4 * y + 15 * frame, 24);
      v[i] = 128 + Wave(3 * x - 11 * y - 9 * frame, 24);
    }
  }
  // Dividing before doubling makes the luma patch exactly twice the chroma patch: a width of 176
  // gives 34 and 17, where a plain fifth would give 35 and leave one column with foreign chroma.
  PaintCorners(luma, width, height, width / 10 * 2, height / 10 * 2, &Corner::y);
  PaintCorners(u, width / 2, height / 2, width / 10, height / 10, &Corner::u);
  PaintCorners(v, width / 2, height / 2, width / 10, height / 10, &Corner::v);
  return picture;
}

std::vector<uint8_t> MovingPictureRgb(int width, int height, int frame, int bitCount) {
  const std::vector<uint8_t> planar = MovingPictureI420(width, height, frame);
  std::vector<uint8_t> picture(PaddedRowBytes(width, bitCount) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TestColor color = I420PixelAt(planar, width, height, x, y);
      uint8_t* const pixel = &picture[RgbOffset(width, height, bitCount, x, y)];
      pixel[0] = color.blue;
      pixel[1] = color.green;
      pixel[2] = color.red;
    }
  }
  return picture;
}

std::vector<uint8_t> SwapChromaPlanes(std::vector<uint8_t> picture) {
  // A chroma plane is a sixth of the whole: 8 of the 48 bytes of an 8 x 4 picture.
  const auto second = picture.end() - picture.size() / 6;
  std::swap_ranges(second, picture.end(), second - picture.size() / 6);
  return picture;
}

std::string WrongCorners(int width, int height, const std::function<TestColor(int, int)>& pixelAt) {
  std::string complaints;
  for (const Corner& corner : kCorners) {
    // A twelfth of the side lies well inside the patch: at a width of 320 that is column 26 of 64,
    // away from edges that a lossy codec smears.
    const TestColor seen = pixelAt(corner.right ? width - 1 - width / 12 : width / 12,
                                   corner.bottom ? height - 1 - height / 12 : height / 12);
    const int distance =
        std::max({std::abs(seen.red - corner.color.red), std::abs(seen.green - corner.color.green),
                  std::abs(seen.blue - corner.color.blue)});
    if (distance <= kColorTolerance) continue;
    complaints += std::string(corner.name) + " is RGB " + std::to_string(seen.red) + " " +
                  std::to_string(seen.green) + " " + std::to_string(seen.blue) + "; ";
  }
  return complaints;
}

std::string WrongCornersI420(std::span<const uint8_t> picture, int width, int height) {
  if (std::ssize(picture) < width * height * 3 / 2) return "the picture is too short";
  return WrongCorners(width, height,
                      [&](int x, int y) { return I420PixelAt(picture, width, height, x, y); });
}

std::string WrongCornersRgb(std::span<const uint8_t> picture, int width, int height, int bitCount) {
  if (std::ssize(picture) < PaddedRowBytes(width, bitCount) * height) {
    return "the picture is too short";
  }
  return WrongCorners(width, height, [&](int x, int y) {
    const uint8_t* const pixel = &picture[RgbOffset(width, height, bitCount, x, y)];
    return TestColor{pixel[2], pixel[1], pixel[0]};
  });
}

double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size() || a.empty()) return 0;
  uint64_t squares = 0;
  for (size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
  // Equal pictures are caught first, as they would divide by zero. A difference of 1 in every byte
  // gives about 48 dB.
  return squares == 0 ? 100 : 10 * std::log10(255.0 * 255.0 * a.size() / squares);
}
