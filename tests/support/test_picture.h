// A moving picture for the video tests and benchmarks: drifting textures, which give an encoder
// real work, and four still corners that show a flip or a mix-up of colours. The top left is red,
// the top right green, the bottom left blue and the bottom right yellow. Sides are even.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct TestColor {
  int red;
  int green;
  int blue;
};

// Frame number `frame`, as "I420". Each corner takes a fifth of the width and of the height.
std::vector<uint8_t> MovingPictureI420(int width, int height, int frame);

// The same frame as bottom-up RGB of 24 or 32 bits, with rows padded to 4 bytes.
std::vector<uint8_t> MovingPictureRgb(int width, int height, int frame, int bitCount = 24);

// Turns "I420" into "YV12", and back.
std::vector<uint8_t> SwapChromaPlanes(std::vector<uint8_t> picture);

// Says which corners have the wrong colour, so an empty text means an upright, true picture.
// `pixelAt` takes x and y from the top left.
std::string WrongCorners(int width, int height, const std::function<TestColor(int, int)>& pixelAt);
std::string WrongCornersI420(std::span<const uint8_t> picture, int width, int height);
std::string WrongCornersRgb(std::span<const uint8_t> picture, int width, int height,
                            int bitCount = 24);

// In decibels, over all bytes: 100 for equal pictures and 0 for pictures of different lengths.
double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b);
