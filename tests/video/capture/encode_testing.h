// What the capture tests share.
#pragma once

#include <windows.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/base/lock.h"
#include "tests/support/video_library.h"
#include "video/coding/video_coding.h"

// Keeps the packets that an encoded-frame callback receives. Thread-safe.
class PacketCollector {
 public:
  static void __cdecl OnPacket(void* user, const uint8_t* packet, uint32_t length,
                               uint32_t keyFrame);

  size_t Count();
  std::vector<VideoPacket> Packets();
  std::vector<uint32_t> KeyFlags();
  void Clear();

 private:
  YBASELIB::YLock lock_;
  std::vector<VideoPacket> packets_;
  std::vector<uint32_t> keyFlags_;
};

// The H.264 settings of the tests, which every target can encode and decode.
EncoderParams TestH264Params();

// Decodes the packets in order as "I420" of the size in their headers; nothing when one of them
// gives no picture.
std::vector<std::vector<uint8_t>> DecodePictures(const std::vector<VideoPacket>& packets);
// The last of those pictures.
std::vector<uint8_t> DecodeLastPicture(const std::vector<VideoPacket>& packets);

// The side of the picture in a packet's header.
int PacketWidth(const VideoPacket& packet);
int PacketHeight(const VideoPacket& packet);

// The packets from the first key frame of that size on; none without one. Once the size changes,
// a packet of the last size may still come, and a decoder starts at a key frame.
std::vector<VideoPacket> FromKeyFrameOfSize(const std::vector<VideoPacket>& packets, int width,
                                            int height);

// The brightest luma within a corner's square of `side` pixels at (x, y) of an "I420" picture.
int BrightestLuma(const std::vector<uint8_t>& picture, int width, int x, int y, int side);

// A frame of the moving test picture in any format that the image library writes: "I420",
// "YV12", "YUY2", "UYVY", "NV12", or RGB by bit count (bottom-up, rows padded to 4 bytes). A frame
// is padded to the format's image size when that is larger.
std::vector<uint8_t> MovingPictureIn(const BITMAPINFOHEADER& format, int frame);

// The picture turned upside down.
std::vector<uint8_t> FlippedI420(const std::vector<uint8_t>& picture, int width, int height);
