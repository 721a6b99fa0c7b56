// The audio codecs, their settings, and the packets that a sink receives.
#pragma once

#include <cstddef>
#include <cstdint>

// Every codec works on 20 ms frames of 16-bit mono PCM at 16 kHz. The G.722.1 frames use code
// tables of this library's own, so only it can decode them; other peers need AMR-WB.
enum AudioCodecId : uint8_t {
  kAudioCodecG7221_8000 = 4,  // The number is the bit rate.
  kAudioCodecG7221_12000 = 5,
  kAudioCodecG7221_24000 = 6,
  kAudioCodecG7221_32000 = 7,
  kAudioCodecAmrWb_6600 = 8,
  kAudioCodecAmrWb_12650 = 9,
  kAudioCodecAmrWb_18250 = 10,
  kAudioCodecAmrWb_23850 = 11,
};

// Every value is a uint32_t, passed by address with size 4.
enum AudioProcesserParamId : uint32_t {
  AUDIOPARAM_ENABLE_VAD = 0x1003,        // Nonzero: no packets after a second without speech.
  AUDIOPARAM_CODEC_ID = 0x1006,          // An AudioCodecId.
  AUDIOPARAM_ENABLE_CALENERGY = 0x1008,  // Nonzero: the level is metered.
};

// The first bytes of a packet. Coded frames of the codec's fixed size follow back to back, those of
// AMR-WB in storage format, each with its one-byte header.
struct AudioPacketHeader {
  static constexpr size_t kSize = 6;

  uint8_t codecId = 0;
  uint8_t durationMs = 0;
  uint32_t timestampMs = 0;  // The sender's multimedia timer at the start of the packet's audio.

  // `packet` holds at least kSize bytes.
  static constexpr AudioPacketHeader Read(const uint8_t* packet) {
    AudioPacketHeader header = {static_cast<uint8_t>(packet[0] & kCodecMask), packet[1]};
    for (int i = 0; i < 4; ++i) header.timestampMs |= uint32_t{packet[2 + i]} << (8 * i);
    return header;
  }

  constexpr void Write(uint8_t* packet) const {
    packet[0] = codecId & kCodecMask;
    packet[1] = durationMs;
    for (int i = 0; i < 4; ++i) packet[2 + i] = static_cast<uint8_t>(timestampMs >> (8 * i));
  }

 private:
  static constexpr uint8_t kCodecMask = 0x0F;
};
