/*
 * Runs whole streams through the audio library for the tests: sound into packets, packets into a
 * group's mix, and packets straight through a decoder for comparison. TestChain and TestGroup each
 * own one library handle from constructor to destructor, while Decode and ThroughG7221 keep their
 * state for a single call. PacketMutator encodes one speech with each codec up front and then
 * hands out copies of those packets, nearly all damaged.
 */
#include "tests/audio/audio_fixtures.h"

#include <algorithm>

#include "audio/audio_codec.h"
#include "audio/g7221/g7221.h"
#include "audio/sample_math.h"
#include "platform/wave_format.h"

namespace YAUDIOFILTER {

TestChain::TestChain(uint32_t inputRate, uint32_t codecId) {
  const WAVEFORMATEX format = PcmFormat(inputRate);
  chain_ = YAudio_Processer_Create(&format);
  Set(AUDIOPARAM_CODEC_ID, codecId);
}

bool TestChain::Set(uint32_t id, uint32_t value) {
  return YAudio_Processer_SetParam(chain_, id, &value, sizeof(value));
}

std::vector<Packet> TestChain::Encode(std::span<const int16_t> samples, uint32_t frames) {
  const size_t blockBytes = frames * YAudio_Processer_GetInputFrameSize(chain_);
  std::vector<Packet> packets;
  uint8_t out[1024];
  for (std::span<const uint8_t> rest = BytesOf(samples);;) {
    AudioCodecFrame frame = {.pSrc = rest.data(),
                             .unSrcLen = static_cast<uint32_t>(std::min(rest.size(), blockBytes)),
                             .pDst = out,
                             .unDstSize = sizeof(out)};
    // The way out: the chain refuses a block shorter than one input frame.
    if (!YAudio_Processer_Process(chain_, &frame)) return packets;
    // A call may take input and have no packet ready yet.
    if (frame.unDstLen > 0) packets.emplace_back(out, out + frame.unDstLen);
    rest = rest.subspan(frame.unSrcUsed);
  }
}

TestGroup::TestGroup(uint32_t outputRate) : rate_(outputRate) {
  const WAVEFORMATEX format = PcmFormat(outputRate);
  group_ = YAudio_Group_Create(&format);
}

bool TestGroup::Put(uint32_t source, std::span<const uint8_t> packet) {
  return YAudio_Group_PutData(group_, source, packet.data(), packet.size());
}

Samples TestGroup::Play(uint32_t milliseconds) {
  // Samples the group leaves out show up as this value instead of passing for silence.
  constexpr int16_t kNotWritten = 0x5555;
  // Widened first, as 384000 Hz times 11185 ms no longer fits 32 bits.
  Samples samples(uint64_t{rate_} * milliseconds / 1000, kNotWritten);
  const uint32_t bytes = YAudio_Group_GetData(group_, reinterpret_cast<uint8_t*>(samples.data()),
                                              samples.size() * kSampleBytes);
  samples.resize(bytes / kSampleBytes);
  return samples;
}

Samples Decode(std::span<const Packet> packets) {
  if (packets.empty()) return {};
  // The first packet's header decides the codec for all of them.
  const uint8_t id = AudioPacketHeader::Read(packets.front().data()).codecId;
  const OwnedDecoder decoder(AudioDec_Create(id));
  const uint32_t frameBytes = AudioCodec_GetEntry(id)->codedFrameBytes;
  std::vector<uint8_t> pcm;
  for (const Packet& packet : packets) {
    for (size_t offset = AudioPacketHeader::kSize; offset < packet.size(); offset += frameBytes) {
      uint8_t out[kCodecPcmFrameBytes];
      AudioCodecFrame frame = {.pSrc = &packet[offset], .unSrcLen = frameBytes, .pDst = out};
      if (offset + frameBytes > packet.size()) return {};
      if (!AudioDec_Decode(decoder.get(), &frame, false)) return {};
      pcm.insert(pcm.end(), out, out + frame.unDstLen);
    }
  }
  return SamplesFrom(pcm);
}

Samples ThroughG7221(const Samples& samples, int32_t sampleRate, int32_t bitRate) {
  const Owned<G7221Encoder*, G7221Enc_Destroy> encoder(G7221Enc_Create(sampleRate, bitRate));
  const Owned<G7221Decoder*, G7221Dec_Destroy> decoder(G7221Dec_Create(sampleRate, bitRate));
  const int32_t frameSize = sampleRate / 50;
  Samples decoded(samples.size());
  // A frame's bits in 16-bit words: 24000 bit/s gives 30 words, or 480 bits in 20 ms.
  std::vector<uint16_t> words(bitRate / 800);
  // A last stretch shorter than a frame is not coded and stays zero in the result.
  for (size_t start = 0; start + frameSize <= samples.size(); start += frameSize) {
    const int32_t count = G7221Enc_Encode(encoder.get(), &samples[start], frameSize, words.data());
    G7221Dec_Decode(decoder.get(), words.data(), count, &decoded[start]);
  }
  return decoded;
}

PacketMutator::PacketMutator() {
  const Samples speech = SyntheticSpeech(kCodecSampleRate, 600);
  for (uint8_t id = kAudioCodecG7221_8000; id <= kAudioCodecAmrWb_23850; ++id) {
    // Offers from one to three input frames at a time, by id: 2 for id 4, 3 for id 5, 1 for id 6.
    streams_.push_back(TestChain(kCodecSampleRate, id).Encode(speech, 1 + id % 3));
  }
}

Packet PacketMutator::Next() {
  // A decoder needs a run of packets to get into an odd state.
  if (Below(200) == 0) stream_ = Below(streams_.size());
  // A copy, so the damage below never reaches the stored streams.
  Packet packet = streams_[stream_][Below(streams_[stream_].size())];
  const auto payload = std::span(packet).subspan(AudioPacketHeader::kSize);
  const auto randomByte = [this] { return static_cast<uint8_t>(random_()); };

  // One draw picks the damage: 0 to 44 flips bits, for example, and 96 to 99 leave the packet
  // whole.
  const uint32_t damage = Below(100);
  if (damage < 45) {
    for (int flips = 1 + Below(8); flips > 0; --flips) {
      const uint32_t bit = Below(payload.size() * 8);
      payload[bit / 8] ^= 1 << bit % 8;
    }
  } else if (damage < 65) {
    std::ranges::generate(payload, randomByte);
  } else if (damage < 75) {
    std::ranges::fill(payload.subspan(Below(payload.size())), damage % 2 ? 0xFF : 0);
  } else if (damage < 85) {
    std::generate_n(&packet[1], AudioPacketHeader::kSize - 1, randomByte);
  } else if (damage < 90) {
    packet[1] = 0;
  } else if (damage < 94) {
    packet.resize(Below(packet.size()));
  } else if (damage < 95) {
    // Copied out first, because growing the packet may move it and leave payload dangling.
    const Packet frames(payload.begin(), payload.end());
    for (int copies = Below(20); copies > 0; --copies) {
      packet.insert(packet.end(), frames.begin(), frames.end());
    }
  } else if (damage < 96) {
    packet.resize(Below(1500));
    std::ranges::generate(packet, randomByte);
  }
  return packet;
}

}  // namespace YAUDIOFILTER
