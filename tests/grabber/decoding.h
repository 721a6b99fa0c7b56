// What a peer makes of recorded packets.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/stream_recorder.h"
#include "tests/support/test_sound.h"

constexpr uint32_t kPacketSampleRate = 16000;

// Each packet by the codec that it names. Throws for one that cannot be decoded.
Samples DecodeAudio(std::span<const StreamRecorder::Item> packets);

struct DecodedPicture {
  int width;
  int height;
  std::vector<uint8_t> i420;
};

// One stream from its key frame on, decoded by the plug-ins of bin/: a VideoLibrary must be alive.
std::vector<DecodedPicture> DecodeVideo(std::span<const StreamRecorder::Item> packets);
