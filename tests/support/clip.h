// Media files made by ffmpeg, whose picture and sound tell which second of the clip they are from
// (counted modulo 10). The picture moves, has the four corners of test_picture.h, and a grey centre
// that gets lighter every second. The sound is a tone that gets higher every second.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct Clip {
  std::wstring name;  // Its extension chooses the container.
  double seconds = 2;

  // ffmpeg's encoders, with options if need be; empty for a clip without that stream.
  std::string videoCodec = "";
  std::string audioCodec = "";

  int width = 160;
  int height = 120;
  int frameRate = 25;
  int sampleRate = 44100;
  int channels = 2;
};

// Makes the file in the current folder, unless it is there, and returns its full path. Throws when
// that fails.
std::wstring MakeClip(const Clip& clip);

// In hertz.
constexpr double ClipPitch(int second) { return 400 + 100 * (second % 10); }

// Takes an I420 picture.
int SecondShown(std::span<const uint8_t> picture, int width, int height);
