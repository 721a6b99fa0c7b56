// The settings of video encoding and capture.
#pragma once

#include <cstdint>

// Travels in the low four bits of a video packet's header.
enum VideoCodecId : int32_t {
  kVideoCodecDivX = 1,  // Needs a library that the module does not load.
  kVideoCodecWmv9 = 2,  // Needs Windows' own codec objects.
  kVideoCodecH264 = 3,
  kVideoCodecQzrb = 4,  // An H.264 stream; decoded only.
  kVideoCodecXvid = 5,  // MPEG-4 part 2.
  kVideoCodecVp8 = 6,
  kVideoCodecVp9 = 7,
};

enum EncoderMode : int32_t {
  kModeQuality = 0,          // Follows VBRQuality.
  kModeConstantBitrate = 1,  // Follows Bitrate.
  // The module watches the output and steers VBRQuality so that it stays near Bitrate.
  kModeAverageBitrate = 2,
};

struct EncoderParams {
  int32_t CodecID;           // VideoCodecId.
  int32_t Mode;              // EncoderMode.
  int32_t FrameRate;         // Frames per second.
  int32_t VBRQuality;        // 0 to 100.
  int32_t Crispness;         // For Windows Media Video only.
  int32_t Bitrate;           // Bits per second.
  int32_t KeyFrameInterval;  // Frames.

  bool operator==(const EncoderParams&) const = default;
};
static_assert(sizeof(EncoderParams) == 28);

enum CaptureStandard : int32_t {
  kStandardPal = 1,
  kStandardNtsc = 2,
  kStandardSecam = 3,
};

struct CaptureParams {
  int32_t DeviceIndex;
  int32_t Width;
  int32_t Height;
  int32_t FrameRate;
  int32_t InputIndex;
  int32_t VideoStandard;  // CaptureStandard.
  int32_t Denoise;        // A flag.
  int32_t VerticalFlip;   // A flag.

  bool operator==(const CaptureParams&) const = default;
};
static_assert(sizeof(CaptureParams) == 32);

struct CapEncParams {
  CaptureParams capture;
  EncoderParams encoder;

  bool operator==(const CapEncParams&) const = default;
};
static_assert(sizeof(CapEncParams) == 60);
