/*
 * Tests the codec table and the encoders and decoders behind it, one 20 ms frame of 16 kHz mono
 * sound at a time or as whole streams. The table cases fix ids 4 to 11 and the sizes that go with
 * them, and the parameterised cases then run each id through a round trip and through exact and
 * too small buffers. The AMR-WB cases check frame lengths by type and have FFmpeg decode the
 * encoder's output.
 */
#include "audio/audio_codec.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/native_shell.h"

namespace YAUDIOFILTER {
namespace {

using testing::Each;

// At the best of the delays in a range.
double BestSnrDb(const Samples& original, const Samples& copy, size_t minDelay, size_t maxDelay) {
  double best = -100;
  for (size_t delay = minDelay; delay <= maxDelay; ++delay) {
    best = std::max(best, SnrDb(original, copy, delay));
  }
  return best;
}

TEST(CodecTable, ListsTheEightCodecs) {
  ASSERT_EQ(YAudio_Codec_GetCount(), 8);
  for (uint8_t index = 0; index < 8; ++index) {
    uint8_t id = 0;
    uint32_t bitrate = 0;
    wchar_t name[64];
    const uint32_t length = YAudio_Codec_GetInfo(index, &id, &bitrate, name, 64);
    EXPECT_EQ(length, std::wcslen(name));
    EXPECT_EQ(id, index + 4);
    EXPECT_EQ(AudioCodec_FindIndex(id), index);
    const uint32_t headerBytes = id >= kAudioCodecAmrWb_6600 ? 1 : 0;
    // A frame lasts 1/50 s and its bits are rounded up to bytes. At 6600 bit/s that is 132 bits,
    // so 17 bytes, and AMR-WB's header byte makes 18.
    EXPECT_EQ(AudioCodec_GetEntry(id)->codedFrameBytes, headerBytes + (bitrate / 50 + 7) / 8);
  }
  // Stays 99, as an index past the end must leave the outputs alone.
  uint8_t id = 99;
  EXPECT_EQ(YAudio_Codec_GetInfo(8, &id, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(id, 99);
  EXPECT_EQ(AudioCodec_FindIndex(3), -1);
  EXPECT_EQ(AudioCodec_FindIndex(12), -1);
}

TEST(CodecTable, CopiesANameOnlyWhenItFits) {
  // Holds the 12 characters of the name and the terminator, which the returned length leaves out.
  wchar_t name[13] = L"untouched";
  EXPECT_EQ(YAudio_Codec_GetInfo(0, nullptr, nullptr, name, 12), 12u);
  EXPECT_STREQ(name, L"untouched");
  EXPECT_EQ(YAudio_Codec_GetInfo(0, nullptr, nullptr, name, 13), 12u);
  EXPECT_STREQ(name, L"G7221,8 kbps");
}

TEST(CodecTable, GivesACodecsPcmFormat) {
  WAVEFORMATEX format = {};
  uint32_t frameBytes = 0;
  EXPECT_FALSE(YAudio_Codec_GetWaveFormat(12, &format, &frameBytes));
  EXPECT_EQ(frameBytes + format.wFormatTag, 0u);
  ASSERT_TRUE(YAudio_Codec_GetWaveFormat(9, &format, &frameBytes));
  const WAVEFORMATEX expected = {1, 1, 16000, 32000, 2, 16, 0};
  EXPECT_EQ(std::memcmp(&format, &expected, sizeof(format)), 0);
  EXPECT_EQ(frameBytes, 640u);
}

TEST(AudioCodecs, AreMadeOnlyForTheRowsOfTheTable) {
  // Each call breaks one condition: the rate, the sample size, the channel count, the id.
  EXPECT_EQ(AudioEnc_Create(7, 8000, 16, 1), nullptr);
  EXPECT_EQ(AudioEnc_Create(7, 16000, 8, 1), nullptr);
  EXPECT_EQ(AudioEnc_Create(9, 16000, 16, 2), nullptr);
  EXPECT_EQ(AudioEnc_Create(12, 16000, 16, 1), nullptr);
  EXPECT_EQ(AudioDec_Create(3), nullptr);
  AudioCodecFrame frame;
  EXPECT_FALSE(AudioEnc_Encode(nullptr, &frame));
  EXPECT_FALSE(AudioDec_Decode(nullptr, &frame, false));
}

class EveryCodec : public testing::TestWithParam<int> {};
// The end of the range is excluded, so the ids are 4 to 11.
INSTANTIATE_TEST_SUITE_P(AudioCodecs, EveryCodec, testing::Range(4, 12));

TEST_P(EveryCodec, CarriesSpeech) {
  const Samples speech = SyntheticSpeech(16000, 600);
  const Samples decoded = Decode(TestChain(16000, GetParam()).Encode(speech));
  ASSERT_EQ(decoded.size(), speech.size());
  EXPECT_NEAR(Rms(decoded) / Rms(speech), 1, 0.2);
  if (GetParam() <= kAudioCodecG7221_32000) {
    EXPECT_GT(SnrDb(speech, decoded, 320), 10);
  } else {
    // Its filters shift the phase, so the waveform matches only roughly.
    EXPECT_GT(BestSnrDb(speech, decoded, 85, 100), 5);
  }
}

TEST_P(EveryCodec, WorksWithinExactBuffersAndRefusesSmallerOnes) {
  const uint32_t codedBytes = AudioCodec_GetEntry(GetParam())->codedFrameBytes;
  const OwnedEncoder encoder(AudioEnc_Create(GetParam(), 16000, 16, 1));
  const OwnedDecoder decoder(AudioDec_Create(GetParam()));
  GuardedBuffer pcm(BytesOf(Tone(440, 16000, 20)));
  pcm.MakeReadOnly();
  GuardedBuffer coded(codedBytes);
  const GuardedBuffer decoded(640);

  // Gives 0 for a refused frame, so one sum can check several refusals.
  const auto encode = [&](uint32_t length, uint32_t room) {
    AudioCodecFrame frame = {pcm.data(), length, 0, coded.data(), room};
    return AudioEnc_Encode(encoder.get(), &frame) ? frame.unDstLen : 0;
  };
  EXPECT_EQ(encode(639, codedBytes) + encode(640, codedBytes - 1) + encode(640, 0), 0u);
  EXPECT_THAT(coded.Bytes(), Each(0));
  EXPECT_EQ(encode(640, codedBytes), codedBytes);
  coded.MakeReadOnly();

  const auto decode = [&](uint32_t length, uint32_t room) {
    AudioCodecFrame frame = {coded.data(), length, 0, decoded.data(), room};
    return AudioDec_Decode(decoder.get(), &frame, false) ? frame.unDstLen : 0;
  };
  EXPECT_EQ(decode(codedBytes - 1, 640) + decode(0, 640) + decode(codedBytes, 639), 0u);
  EXPECT_THAT(decoded.Bytes(), Each(0));
  EXPECT_EQ(decode(codedBytes, 640), 640u);
  // For the decoder a room of 0 means that no size was given, and it decodes; the encoder refused
  // the same above.
  EXPECT_EQ(decode(codedBytes, 0), 640u);
}

TEST(AmrWb, DecodesAFrameOfEveryTypeOnlyWhenItIsWhole) {
  constexpr uint32_t kPayloadBits[] = {132, 177, 253, 285, 317, 365, 397, 461, 477, 40};
  const OwnedDecoder decoder(AudioDec_Create(kAudioCodecAmrWb_6600));
  const GuardedBuffer in(64);
  const GuardedBuffer out(640);
  for (uint32_t type = 0; type < 16; ++type) {
    // Types 0 to 9 have a payload after the header byte: type 0 needs 1 + 17 = 18 bytes. Types 10
    // to 13 get 99, more than the buffer holds, so no length is accepted. Types 14 and 15 are a
    // header alone.
    const uint32_t needed = type < 10 ? 1 + (kPayloadBits[type] + 7) / 8 : type < 14 ? 99 : 1;
    for (uint32_t length = 1; length <= in.size(); ++length) {
      // The frame ends where the buffer ends, so that reading past it leaves the buffer.
      uint8_t* const start = in.end() - length;
      *start = type << 3 | 4;
      AudioCodecFrame frame = {start, length, 0, out.data(), out.size()};
      ASSERT_EQ(AudioDec_Decode(decoder.get(), &frame, false), length >= needed) << type;
      if (length == needed) break;
    }
  }
}

TEST(AmrWb, FfmpegDecodesOurFrames) {
  const Samples speech = SyntheticSpeech(16000, 300);
  const std::string magic = "#!AMR-WB\n";
  std::vector<uint8_t> file(magic.begin(), magic.end());
  TestChain chain(16000, kAudioCodecAmrWb_6600);
  for (uint8_t id = kAudioCodecAmrWb_6600; id <= kAudioCodecAmrWb_23850; ++id) {
    chain.Set(AUDIOPARAM_CODEC_ID, id);
    for (const Packet& packet : chain.Encode(speech)) {
      // The file format has its frames back to back after the magic, so the packet header is cut
      // off.
      file.insert(file.end(), packet.begin() + AudioPacketHeader::kSize, packet.end());
    }
  }
  SaveFile("speech.awb", file);
  ASSERT_EQ(RunFfmpeg("-c:a amrwb -i speech.awb -f s16le speech.pcm"), "");

  const Samples decoded = SamplesFrom(LoadFile("speech.pcm"));
  ASSERT_EQ(decoded.size(), 4 * speech.size());
  // One stretch per bit rate, each the same speech, all from one decoder run.
  for (auto start = decoded.begin(); start != decoded.end(); start += speech.size()) {
    EXPECT_GT(BestSnrDb(speech, Samples(start, start + speech.size()), 85, 100), 5);
  }
}

}  // namespace
}  // namespace YAUDIOFILTER
