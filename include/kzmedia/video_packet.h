// A video packet is this header, followed by the codec's bitstream for one frame.
//
//   byte 0       bits 0-3: codec id; bit 4: key frame; bits 5-7: zero
//   bytes 1, 2   width / 8, height / 8
//   bytes 3-6    the sender's time in milliseconds, little-endian
#pragma once

#include <cstdint>

struct VideoPacketHeader {
  static constexpr uint32_t kSize = 7;

  // Sides travel in these units, rounded down.
  static constexpr int kSideUnit = 8;
  static constexpr bool CanDescribe(int side) {
    return side >= kSideUnit && side / kSideUnit <= UINT8_MAX;
  }

  int codecId = 0;  // VideoCodecId.
  bool keyFrame = false;
  int width = 0;  // Pixels.
  int height = 0;
  uint32_t timeMs = 0;  // The sender's multimedia timer when it encoded the frame.

  // `packet` holds at least kSize bytes.
  static constexpr VideoPacketHeader Read(const uint8_t* packet) {
    return {.codecId = packet[0] & kCodecMask,
            .keyFrame = (packet[0] & kKeyFrameBit) != 0,
            .width = packet[1] * kSideUnit,
            .height = packet[2] * kSideUnit,
            .timeMs = uint32_t{packet[3]} | uint32_t{packet[4]} << 8 | uint32_t{packet[5]} << 16 |
                      uint32_t{packet[6]} << 24};
  }

  constexpr void Write(uint8_t* packet) const {
    packet[0] = static_cast<uint8_t>((codecId & kCodecMask) | (keyFrame ? kKeyFrameBit : 0));
    packet[1] = static_cast<uint8_t>(width / kSideUnit);
    packet[2] = static_cast<uint8_t>(height / kSideUnit);
    for (int i = 0; i < 4; ++i) packet[3 + i] = static_cast<uint8_t>(timeMs >> (8 * i));
  }

  bool operator==(const VideoPacketHeader&) const = default;

 private:
  static constexpr int kCodecMask = 0x0F;
  static constexpr int kKeyFrameBit = 0x10;
};
