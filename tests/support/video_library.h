#pragma once

#include <windows.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/owned.h"
#include "tests/support/recording_logger.h"
#include "video/coding/video_coding.h"

// Keeps the video library started, with a recording log, while it lives. One at a time; it must
// outlive every encoder and decoder. Link the target video_test_support.
class VideoLibrary {
 public:
  // With the plug-ins of bin/.
  VideoLibrary();
  // With whatever plug-ins lie beside `module`.
  explicit VideoLibrary(HMODULE module);
  VideoLibrary(const VideoLibrary&) = delete;
  VideoLibrary& operator=(const VideoLibrary&) = delete;
  ~VideoLibrary();

  // What was logged since the library was last started.
  static RecordingLogger& Log();

 private:
  Owned<HMODULE, FreeLibrary> moduleInBin_;
};

using VideoPacket = std::vector<uint8_t>;

// 256 kbit/s constant at 15 frames per second.
constexpr EncoderParams TestEncoderParams(int codecId, int keyFrameInterval = 30) {
  return {codecId, kModeConstantBitrate, 15, 80, 100, 256000, keyFrameInterval};
}

// Empty when the processor gives no packet.
VideoPacket EncodePicture(YVideo::CVideoEncProcessor* processor, std::span<const uint8_t> picture,
                          bool requestKeyFrame = false);

// The first frames of the moving test picture. Throws when one of them cannot be encoded.
std::vector<VideoPacket> EncodeMovingPicture(const EncoderParams& settings, int width, int height,
                                             int frames);

// Takes a packet with its header. Empty when the decoder gives no picture.
std::vector<uint8_t> DecodePacket(YVideo::CVideoDecoder* decoder, std::span<const uint8_t> packet,
                                  uint32_t capacity);

// A bitstream that is not empty, cut short or with a few bytes changed.
std::vector<uint8_t> Damaged(std::span<const uint8_t> payload, std::mt19937& random);
