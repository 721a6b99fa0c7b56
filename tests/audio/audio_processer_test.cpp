/*
 * Checks the encoding chain through the YAudio_Processer functions, with TestChain as the owner of
 * the handle and the feeder of PCM. Samples go in by blocks, and the tests look at what comes out:
 * packets with a six-byte header of codec, duration in ms and timestamp, followed by coded frames
 * of 20 ms. Tests of timestamps and levels create a FakeClock before the chain, so time moves just
 * when they say so. The later tests cover the optional stages (silence, level, pitch), allocation
 * while encoding, and a codec change from a second thread.
 */
#include "audio/audio_processer.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/printed_by.h"
#include "tests/support/test_thread.h"

namespace YAUDIOFILTER {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The 99 is a marker: a getter that reported success without writing would return it, and no test
// expects that value.
uint32_t Get(const TestChain& chain, uint32_t id) {
  uint32_t value = 99;
  EXPECT_TRUE(YAudio_Processer_GetParam(chain.get(), id, &value, sizeof(value)));
  return value;
}

// Uses at(0) so that an empty list throws instead of being read out of bounds.
uint32_t TimestampOf(const std::vector<Packet>& packets) {
  return AudioPacketHeader::Read(packets.at(0).data()).timestampMs;
}

TEST(AudioChain, ANullHandleDoesNothing) {
  uint32_t value = 7;
  // The 5 must survive the refused call, which shows that the frame is not touched without a
  // chain.
  AudioCodecFrame frame = {.unSrcUsed = 5};
  CAudioProcesser* chain = YAudio_Processer_Create(nullptr);
  ASSERT_EQ(chain, nullptr);
  EXPECT_FALSE(YAudio_Processer_SetParam(chain, AUDIOPARAM_CODEC_ID, &value, 4));
  EXPECT_FALSE(YAudio_Processer_GetParam(chain, AUDIOPARAM_CODEC_ID, &value, 4));
  EXPECT_FALSE(YAudio_Processer_Process(chain, &frame));
  EXPECT_EQ(YAudio_Processer_GetInputFrameSize(chain), 0u);
  EXPECT_EQ(frame.unSrcUsed, 5u);
  YAudio_Processer_Destroy(&chain);
  YAudio_Processer_Destroy(nullptr);
}

TEST(AudioChain, KeepsThreeParametersOfFourBytes) {
  // The id is given as 0x105 and read back as 5: the bit above the low byte is dropped.
  TestChain chain(16000, 0x105);
  EXPECT_EQ(Get(chain, AUDIOPARAM_CODEC_ID), 5u);
  EXPECT_EQ(PrintedBy([&] {
              chain.Set(AUDIOPARAM_ENABLE_VAD, 2);
              chain.Set(AUDIOPARAM_ENABLE_CALENERGY, 3);
              chain.Set(AUDIOPARAM_CODEC_ID, 5);
            }),
            "Enable VAD 2.\nEnable CalEnergy 3.\nSetCode,CodecID = 5.\n");
  EXPECT_EQ(Get(chain, AUDIOPARAM_ENABLE_VAD), 2u);
  EXPECT_EQ(Get(chain, AUDIOPARAM_ENABLE_CALENERGY), 3u);

  // Each call breaks one rule: an unknown id (0x1002, 0x1004), a size other than four bytes (8,
  // 2), or a null value.
  uint64_t wide = 0;
  EXPECT_FALSE(chain.Set(0x1002, 1));
  EXPECT_FALSE(YAudio_Processer_GetParam(chain.get(), 0x1004, &wide, 4));
  EXPECT_FALSE(YAudio_Processer_SetParam(chain.get(), AUDIOPARAM_ENABLE_VAD, &wide, 8));
  EXPECT_FALSE(YAudio_Processer_GetParam(chain.get(), AUDIOPARAM_ENABLE_VAD, &wide, 2));
  EXPECT_FALSE(YAudio_Processer_SetParam(chain.get(), AUDIOPARAM_ENABLE_VAD, nullptr, 4));
}

TEST(AudioChain, ARefusedCodecChangesNothing) {
  const Samples tone = Tone(440, 44100, 40);
  TestChain chain(44100, 3);
  EXPECT_FALSE(chain.Set(AUDIOPARAM_CODEC_ID, 0));
  EXPECT_THAT(chain.Encode(tone), IsEmpty());

  // From here a working codec 7 is in place, and two failures must leave it so: an unknown id,
  // then a known one whose memory is refused.
  ASSERT_TRUE(chain.Set(AUDIOPARAM_CODEC_ID, 7));
  EXPECT_EQ(PrintedBy([&] { EXPECT_FALSE(chain.Set(AUDIOPARAM_CODEC_ID, 12)); }),
            "SetCode,CodecID = 12.\nAudioCodec_GetFormat failed,codecid = 12.\n");
  {
    const AllocationWatch watch(/*refuseFrom=*/1000);
    EXPECT_FALSE(chain.Set(AUDIOPARAM_CODEC_ID, 6));
  }
  EXPECT_EQ(Get(chain, AUDIOPARAM_CODEC_ID), 7u);
  // 40 ms are two frames, so one packet of the header and twice 80 bytes.
  EXPECT_THAT(chain.Encode(tone), ElementsAre(SizeIs(6 + 2 * 80)));

  chain.get()->Close();
  EXPECT_THAT(chain.Encode(tone), IsEmpty());
  // Setting the id that was already selected must open the codec again after Close, not be skipped
  // as no change.
  ASSERT_TRUE(chain.Set(AUDIOPARAM_CODEC_ID, 7));
  EXPECT_THAT(chain.Encode(tone), ElementsAre(SizeIs(6 + 2 * 80)));
}

TEST(AudioChain, WithoutItsResamplerTakesNoInput) {
  TestChain chain(44100, 0);
  {
    const AllocationWatch watch(/*refuseFrom=*/30000);
    chain.Set(AUDIOPARAM_CODEC_ID, 7);
  }
  EXPECT_THAT(chain.Encode(Tone(440, 44100, 40)), IsEmpty());

  // Its groups of 44101 samples are more than the resampler takes at once.
  TestChain odd(44101, 0);
  EXPECT_THAT(PrintedBy([&] { odd.Set(AUDIOPARAM_CODEC_ID, 7); }),
              HasSubstr("Resampling from 44101 Hz to 16000 Hz is not supported.\n"));
  const Samples tone = Tone(440, 44101, 100);
  uint8_t out[1024];
  // Both counters start at 99, so the zero sum below shows that the failing call resets them.
  AudioCodecFrame frame = {BytesOf(tone).data(), 8820, 99, out, sizeof(out), 99};
  EXPECT_FALSE(YAudio_Processer_Process(odd.get(), &frame));
  EXPECT_EQ(frame.unSrcUsed + frame.unDstLen, 0u);
}

// The rows follow from 20 ms frames of 16-bit samples. At 16000 Hz a frame is 640 bytes, so 1279
// bytes give one. Codec 4 codes a frame in 20 bytes, so a room of 26 holds one after the header
// and 25 holds none. Twelve frames are the limit because the duration byte can hold 240 ms but not
// 260. At 10 Hz a single sample lasts five frames, of which a room of 46 takes two.
TEST(AudioChain, APacketHoldsWhatInputRoomAndHeaderAllow) {
  const struct {
    uint32_t rate, codec, offered, room;
    uint32_t used, frames;
  } kCases[] = {
      {16000, 7, 1280, 1024, 1280, 2},
      {16000, 7, 1279, 1024, 640, 1},
      {16000, 7, 639, 1024, 0, 0},
      {16000, 4, 1280, 26, 640, 1},
      {16000, 4, 1280, 25, 0, 0},
      {16000, 8, 1280, 5, 0, 0},
      {16000, 4, 20000, 1024, 7680, 12},
      {44100, 7, 3528, 1024, 3528, 2},
      {44100, 9, 1763, 1024, 0, 0},
      {44100, 9, 9000, 104, 3528, 2},
      {11025, 7, 441, 1024, 441, 0},
      {11025, 7, 882, 1024, 882, 2},
      {176400, 7, 14112, 1024, 14112, 2},
      {192000, 4, 100000, 1024, 92160, 12},
      {10, 4, 2, 46, 2, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    const TestChain chain(c.rate, c.codec);
    // Both buffers have exactly the size told to the chain, so an access past either end goes
    // beyond the guarded area.
    const GuardedBuffer in(c.offered);
    const GuardedBuffer out(c.room);
    AudioCodecFrame frame = {in.data(), in.size(), 99, out.data(), out.size(), 99};
    // Success means that input was taken, not that a packet came out: 441 bytes at 11025 Hz are
    // used up and yield no frame yet.
    EXPECT_EQ(YAudio_Processer_Process(chain.get(), &frame), c.used > 0);
    EXPECT_EQ(frame.unSrcUsed, c.used);
    const uint32_t payload = c.frames * AudioCodec_GetEntry(c.codec)->codedFrameBytes;
    EXPECT_EQ(frame.unDstLen, c.frames > 0 ? 6 + payload : 0);
    EXPECT_EQ(out.data()[0], c.frames > 0 ? c.codec : 0);
    EXPECT_EQ(out.data()[1], c.frames * 20);
  }
}

TEST(AudioChain, TheSoundDoesNotDependOnTheSizeOfTheBlocks) {
  // A frame at 11025 Hz is an odd number of bytes, and one at 24320 Hz no whole number.
  for (const uint32_t rate : {11025, 24320}) {
    const Samples speech = SyntheticSpeech(rate, 610);
    const Samples byFrames = Decode(TestChain(rate, 7).Encode(speech, 1));
    // 610 ms hold 30 whole frames, which is 9600 samples at 16000 Hz; one frame more or less is
    // allowed.
    EXPECT_NEAR(byFrames.size(), 9600, 320);
    // A block of 50 frames exceeds the twelve that a packet holds, so its input is taken in
    // several calls. New chains keep the two runs independent.
    EXPECT_EQ(byFrames, Decode(TestChain(rate, 7).Encode(speech, 50))) << rate;
  }
}

TEST(AudioChain, TimestampsRunOnUntilTheInputPauses) {
  FakeClock clock(0x01020304 + 40);
  TestChain chain(16000, 7);
  const Samples block(640);
  const Packet first = chain.Encode(block).at(0);
  // A packet is stamped with the start of its sound: the clock less its 40 ms. The timestamp is
  // stored low byte first.
  EXPECT_THAT(std::span(first).first(6), ElementsAre(7, 40, 4, 3, 2, 1));
  EXPECT_EQ(TimestampOf(chain.Encode(block)), 0x01020304u + 40);
  clock.Advance(120);
  // The clock now puts the packet at +120 while the running time says +80. A lag of 40 ms is still
  // tolerated.
  EXPECT_EQ(TimestampOf(chain.Encode(block)), 0x01020304u + 80);
  clock.Advance(41);
  // The running time would be +120 and the clock says +161. This lag of 41 ms restarts the
  // timestamps from the clock.
  EXPECT_EQ(TimestampOf(chain.Encode(block)), clock.Now() - 40);
  EXPECT_EQ(TimestampOf(chain.Encode(block)), clock.Now());
}

TEST(AudioChain, DropsPacketsAfterASecondOfSilenceButKeepsTime) {
  const FakeClock clock;
  TestChain chain(48000, 0);
  // The switch is set before a codec is open and must still count once one is.
  chain.Set(AUDIOPARAM_ENABLE_VAD, 1);
  chain.Set(AUDIOPARAM_CODEC_ID, 7);
  const Samples twoSeconds(96000);
  const std::vector<Packet> beforeSilence = chain.Encode(twoSeconds);
  // Two seconds are 50 packets of 40 ms; those of the first second pass and the other 25 are
  // dropped.
  EXPECT_THAT(beforeSilence, SizeIs(25));

  const std::vector<Packet> speech = chain.Encode(SyntheticSpeech(48000, 400), 10);
  EXPECT_THAT(speech, SizeIs(2));
  // The clock stands still, so the 2000 ms come from the audio alone: dropped packets advance the
  // time like sent ones.
  EXPECT_EQ(TimestampOf(speech), TimestampOf(beforeSilence) + 2000);

  chain.Set(AUDIOPARAM_ENABLE_VAD, 0);
  EXPECT_THAT(chain.Encode(twoSeconds), SizeIs(50));
}

TEST(AudioChain, AskingForTheLevelStartsTheMeter) {
  FakeClock clock;
  TestChain chain(16000, 7);
  // Reading the level returns 0 at first but also switches the meter on, as the next line shows,
  // so the following blocks are measured.
  EXPECT_EQ(chain.get()->GetEnergy(), 0u);
  EXPECT_EQ(Get(chain, AUDIOPARAM_ENABLE_CALENERGY), 1u);
  chain.Encode(Samples(640, 1000));
  clock.Advance(100);
  chain.Encode(Samples(640));
  EXPECT_EQ(chain.get()->GetEnergy(), 59u);
}

TEST(AudioChain, ThePitchStageRaisesThreeSemitonesAndKeepsTheLength) {
  for (const auto& [rate, frames] : {std::pair{16000, 1}, {44100, 12}}) {
    TestChain chain(rate, 0);
    chain.get()->EnableChangePitch(1);
    chain.Set(AUDIOPARAM_CODEC_ID, 7);
    const std::vector<Packet> packets = chain.Encode(Tone(440, rate, 1200), frames);
    // The number of frames in a packet may vary here, so the size is checked against the packet's
    // own duration byte.
    for (const Packet& packet : packets) EXPECT_EQ(packet.size(), 6u + packet[1] / 20 * 80);
    const Samples raised = Decode(packets);
    ASSERT_NEAR(raised.size(), 19200, 1300);
    // Three semitones are a factor of 2^(3/12), so 440 Hz becomes about 523 Hz. The first 1000
    // samples are left out while the stages settle.
    EXPECT_NEAR(PitchOf(std::span(raised).subspan(1000), 16000), 440 * std::exp2(0.25), 3);

    chain.get()->EnableChangePitch(0);
    const Samples plain = Decode(chain.Encode(Tone(440, rate, 300)));
    EXPECT_NEAR(PitchOf(std::span(plain).subspan(1000), 16000), 440, 2);
  }
}

TEST(AudioChain, EncodingAllocatesNothing) {
  const Samples speech = SyntheticSpeech(44100, 400);
  for (const uint32_t codec : {kAudioCodecG7221_32000, kAudioCodecAmrWb_23850}) {
    TestChain chain(44100, codec);
    chain.Set(AUDIOPARAM_ENABLE_VAD, 1);
    chain.Set(AUDIOPARAM_ENABLE_CALENERGY, 1);
    uint8_t out[1024];
    // Starts after the chain is set up, since opening codecs and stages may allocate. The loop
    // itself uses only the stack.
    const AllocationWatch watch;
    // 400 ms at 44100 Hz are 35280 bytes, exactly ten blocks of 3528; with a remainder, subspan
    // would run past the end.
    for (auto rest = BytesOf(speech); !rest.empty(); rest = rest.subspan(3528)) {
      AudioCodecFrame frame = {rest.data(), 3528, 0, out, sizeof(out)};
      ASSERT_TRUE(YAudio_Processer_Process(chain.get(), &frame) && frame.unDstLen > 0);
    }
    EXPECT_EQ(watch.Count(), 0u);
  }
}

TEST(AudioChain, TheCodecMayChangeFromAnotherThread) {
  TestChain chain(44100, 4);
  const Samples tone = Tone(440, 44100, 200);
  std::atomic<bool> done = false;
  // Declared after the chain and the flag, so it is destroyed before them, also when an assertion
  // leaves the test early.
  const TestThread host([&] {
    for (uint32_t n = 0; n < 200; ++n) {
      chain.Set(AUDIOPARAM_CODEC_ID, 4 + n % 8);
      chain.Set(AUDIOPARAM_ENABLE_CALENERGY, n % 2);
    }
    done = true;
  });
  do {
    const std::vector<Packet> packets = chain.Encode(tone);
    ASSERT_THAT(packets, SizeIs(5));
    for (const Packet& packet : packets) {
      // The id in the header must belong to the frames behind it: a change halfway through a
      // packet would give a size that does not match.
      ASSERT_EQ(packet.size(), 6 + 2 * AudioCodec_GetEntry(packet[0])->codedFrameBytes);
    }
  } while (!done);
}

}  // namespace
}  // namespace YAUDIOFILTER
