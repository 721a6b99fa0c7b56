// Whole streams through the audio library's flat interface.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "audio/audio_library.h"
#include "tests/support/test_sound.h"

namespace YAUDIOFILTER {

using Packet = std::vector<uint8_t>;

class TestChain {
 public:
  TestChain(uint32_t inputRate, uint32_t codecId);
  TestChain(const TestChain&) = delete;
  TestChain& operator=(const TestChain&) = delete;
  ~TestChain() { YAudio_Processer_Destroy(&chain_); }

  CAudioProcesser* get() const { return chain_; }
  bool Set(uint32_t id, uint32_t value);

  // Offers up to `frames` input frames at a time, until less than one is left.
  std::vector<Packet> Encode(std::span<const int16_t> samples, uint32_t frames = 2);

 private:
  CAudioProcesser* chain_;
};

class TestGroup {
 public:
  explicit TestGroup(uint32_t outputRate);
  TestGroup(const TestGroup&) = delete;
  TestGroup& operator=(const TestGroup&) = delete;
  ~TestGroup() { YAudio_Group_Destroy(&group_); }

  CAudioGroup* get() const { return group_; }
  uint32_t AddSource() { return YAudio_Group_AddSource(group_); }
  bool Put(uint32_t source, std::span<const uint8_t> packet);
  Samples Play(uint32_t milliseconds);

 private:
  CAudioGroup* group_;
  const uint32_t rate_;
};

// The packets' frames at 16 kHz, by a decoder alone. Empty when one is refused.
Samples Decode(std::span<const Packet> packets);

// The G.722.1 core's output, which lags by a frame.
Samples ThroughG7221(const Samples& samples, int32_t sampleRate, int32_t bitRate);

// A seeded supply of packets of every codec, nearly all of them damaged in some way.
class PacketMutator {
 public:
  PacketMutator();
  Packet Next();

 private:
  uint32_t Below(size_t limit) { return random_() % limit; }

  std::mt19937 random_;
  std::vector<std::vector<Packet>> streams_;
  size_t stream_ = 0;
};

}  // namespace YAUDIOFILTER
