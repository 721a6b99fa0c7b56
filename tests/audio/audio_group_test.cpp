/*
 * Tests the mixing group: which output formats it takes, how senders come, go and are metered, and
 * what is heard when their packets are late, lost, damaged or sent from another thread. A typical
 * case encodes a tone, puts the packets into a TestGroup and judges what Play returns by pitch,
 * loudness or length. The case with late and lost packets is stricter and compares sample by
 * sample with a sum it builds from decoders of its own. The metering and mixing cases also move a
 * fake clock by hand.
 */
#include "audio/audio_group.h"

#include <gmock/gmock.h>

#include <atomic>
#include <string>

#include "audio/audio_mix.h"
#include "platform/wave_format.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/printed_by.h"
#include "tests/support/test_thread.h"

namespace YAUDIOFILTER {
namespace {

using testing::Each;
using testing::ElementsAre;

std::vector<Packet> TonePackets(double hertz, uint32_t milliseconds, uint32_t codec = 7,
                                double amplitude = 10000) {
  return TestChain(16000, codec).Encode(Tone(hertz, 16000, milliseconds, amplitude));
}

TEST(AudioMix, LimitsSymmetrically) {
  int16_t wide[] = {32767, -32768, -32768, 5, 9};
  const int16_t wideMore[] = {32767, -32768, 0, -7, 9};
  // Sums are held within 32767 either way: even -32768 + 0 becomes -32767. The count of 4 keeps
  // the last element out, and a count below zero does nothing.
  AudioMix_AddInPlace16(wide, wideMore, 4);
  AudioMix_AddInPlace16(wide, wideMore, -1);
  EXPECT_THAT(wide, ElementsAre(32767, -32767, -32767, -2, 9));
  int8_t narrow[] = {100, -100, 5};
  AudioMix_AddInPlace8(narrow, narrow, 3);
  EXPECT_THAT(narrow, ElementsAre(127, -127, 10));
}

TEST(AudioGroup, TakesOnlyMono16BitPcm) {
  WAVEFORMATEX floats = PcmFormat(16000);
  floats.wFormatTag = 3;
  WAVEFORMATEX misaligned = PcmFormat(16000);
  // One mono 16-bit sample takes 2 bytes, so 4 contradicts the other fields.
  misaligned.nBlockAlign = 4;
  for (const WAVEFORMATEX& format :
       {PcmFormat(16000, 2, 8), PcmFormat(16000, 1, 8), PcmFormat(0), floats, misaligned}) {
    EXPECT_EQ(YAudio_Group_Create(&format), nullptr);
  }
  // A group that was never given a format takes no senders.
  EXPECT_EQ(CAudioGroup().AddSource(), 0u);
}

TEST(AudioGroup, RefusesARateThatTheResamplerCannotServe) {
  // At 44101 and 192001 Hz only 16000 codec samples make a whole number of output samples, and at
  // 176404 Hz 4000 codec samples make 44101.
  for (const uint32_t rate : {44101u, 192001u, 176404u}) {
    const WAVEFORMATEX format = PcmFormat(rate);
    CAudioGroup* group = nullptr;
    EXPECT_EQ(PrintedBy([&] { group = YAudio_Group_Create(&format); }),
              "Resampling from 16000 Hz to " + std::to_string(rate) + " Hz is not supported.\n");
    EXPECT_EQ(group, nullptr) << rate;
    YAudio_Group_Destroy(&group);
  }
}

TEST(AudioGroup, RefusesARateAbove384kHzAndKeepsTheFormatItHad) {
  const WAVEFORMATEX highest = PcmFormat(CAudioGroup::kMaxOutputRate);
  CAudioGroup* group = YAudio_Group_Create(&highest);
  EXPECT_NE(group, nullptr);
  YAudio_Group_Destroy(&group);

  TestGroup working(48000);
  const uint32_t source = working.AddSource();
  const std::vector<Packet> packets = TonePackets(440, 400);
  for (const Packet& packet : std::span(packets).first(4)) working.Put(source, packet);
  EXPECT_GT(Rms(working.Play(60)), 1000);
  // But for the first, multiples of the codec rate, which the resampler serves up to 65536 kHz.
  for (const uint32_t rate : {384001u, 400000u, 768000u, 65536000u}) {
    const WAVEFORMATEX format = PcmFormat(rate);
    EXPECT_EQ(PrintedBy([&] { group = YAudio_Group_Create(&format); }),
              "An output rate of " + std::to_string(rate) +
                  " Hz is not supported: the highest is 384000 Hz.\n");
    EXPECT_EQ(group, nullptr) << rate;
    YAudio_Group_Destroy(&group);
    EXPECT_FALSE(working.get()->Init(&format)) << rate;
  }
  for (const Packet& packet : std::span(packets).subspan(4)) working.Put(source, packet);
  const Samples played = working.Play(300);
  EXPECT_NEAR(PitchOf(std::span(played).subspan(4800), 48000), 440, 1);
  EXPECT_GT(working.AddSource(), source);
}

TEST(AudioGroup, ANewFormatReachesTheSendersItHas) {
  TestGroup group(48000);
  const uint32_t source = group.AddSource();
  const std::vector<Packet> packets = TonePackets(440, 400);
  for (const Packet& packet : std::span(packets).first(4)) group.Put(source, packet);
  group.Play(60);
  const WAVEFORMATEX format = PcmFormat(16000);
  ASSERT_TRUE(group.get()->Init(&format));
  for (const Packet& packet : std::span(packets).subspan(4)) group.Put(source, packet);

  // The packets queued before the change are heard too.
  Samples played(16000 * 34 / 100);
  // The ten packets hold 400 ms, and 60 ms have been played, which leaves these 340 ms.
  EXPECT_EQ(YAudio_Group_GetData(group.get(), reinterpret_cast<uint8_t*>(played.data()),
                                 played.size() * 2),
            played.size() * 2);
  EXPECT_NEAR(PitchOf(std::span(played).first(16000 * 3 / 10), 16000), 440, 1);
  // The 10 ms from 290 ms on are still loud. Without the 100 ms queued before the change, only 240
  // ms would have come after it.
  EXPECT_GT(Rms(std::span(played).subspan(16000 * 29 / 100, 160)), 5000);
}

TEST(AudioGroup, AFormatThatASenderHasNoMemoryForIsRefusedAndTheGroupPlaysOn) {
  TestGroup group(48000);
  const uint32_t senders[] = {group.AddSource(), group.AddSource()};
  const std::vector<Packet> packets = TonePackets(440, 400);
  const auto put = [&](std::span<const Packet> some) {
    for (const Packet& packet : some) {
      for (const uint32_t sender : senders) group.Put(sender, packet);
    }
  };
  // Each sender on its own, 150 ms of it at `rate`, from the point where the tone is settled.
  const auto expectTone = [&](uint32_t rate, uint32_t settledMs) {
    for (const uint32_t sender : senders) {
      Samples heard(rate * 15 / 100);
      group.get()->ReadSource(sender, reinterpret_cast<uint8_t*>(heard.data()), heard.size() * 2);
      const std::span<const int16_t> settled = std::span(heard).subspan(rate * settledMs / 1000);
      EXPECT_NEAR(PitchOf(settled, rate), 440, 1) << "sender " << sender << " at " << rate;
      EXPECT_GT(Rms(settled), 5000) << "sender " << sender << " at " << rate;
    }
  };
  put(std::span(packets).first(8));
  group.Play(60);

  // A sender's room for a decoded frame is 15362 bytes at 384 kHz, and 4096 at 48 kHz.
  const WAVEFORMATEX highest = PcmFormat(CAudioGroup::kMaxOutputRate);
  bool accepted = true;
  EXPECT_EQ(PrintedBy([&] {
              // 8192 lies between the two sizes above, so only the room for the new rate is
              // affected.
              const AllocationWatch refuse(8192, 1);
              accepted = group.get()->Init(&highest);
            }),
            "Not enough memory for the senders at 384000 Hz: the output format is unchanged.\n");
  EXPECT_FALSE(accepted);
  put(std::span(packets).subspan(8));
  // Settled from the first sample: the refused change must cost neither sender any sound.
  expectTone(48000, 0);

  // What was decoded at the old rate goes.
  ASSERT_TRUE(group.get()->Init(&highest));
  // Of each sender's 400 ms, 60 and then 150 have been taken, so 190 at most are left for these
  // 150.
  expectTone(CAudioGroup::kMaxOutputRate, 20);
}

TEST(AudioGroup, ANullHandleOrAnUnknownSenderDoesNothing) {
  const TestGroup empty(16000);
  uint8_t bytes[8] = {};
  // Covers a null handle and a group without senders with the same checks.
  for (CAudioGroup* group : {YAudio_Group_Create(nullptr), empty.get()}) {
    YAudio_Group_EnableEnergy(group, 1, TRUE);
    EXPECT_FALSE(YAudio_Group_HasSource(group, 1));
    EXPECT_FALSE(YAudio_Group_RemoveSource(group, 1));
    EXPECT_FALSE(YAudio_Group_PutData(group, 1, bytes, 8));
    EXPECT_EQ(YAudio_Group_GetVolume(group, 1), 0u);
    EXPECT_EQ(YAudio_Group_GetEnergy(group, 1), 0u);
    EXPECT_EQ(YAudio_Group_GetTotalEnergy(group), 0u);
  }
  EXPECT_EQ(empty.get()->ReadSource(1, bytes, 8), 0u);
  EXPECT_FALSE(empty.get()->SetSourcePlaySync(1, nullptr));
  EXPECT_EQ(YAudio_Group_AddSource(nullptr), 0u);
  EXPECT_EQ(YAudio_Group_GetData(nullptr, bytes, 8), 0u);
  YAudio_Group_Destroy(nullptr);
}

TEST(AudioGroup, SendersComeAndGoAndTheirIdsAreNotUsedAgain) {
  TestGroup group(16000);
  // With no senders the mix is full-length silence: 20 ms at 16 kHz are 320 zeros.
  EXPECT_EQ(group.Play(20), Samples(320));
  EXPECT_EQ(group.AddSource(), 1u);
  EXPECT_EQ(group.AddSource(), 2u);
  // Three zero bytes are accepted for a known sender, but nothing of them is heard below.
  EXPECT_TRUE(group.Put(2, Packet(3)));
  for (const Packet& packet : TonePackets(440, 200)) group.Put(1, packet);
  EXPECT_GT(Rms(group.Play(60)), 1000);

  EXPECT_TRUE(YAudio_Group_RemoveSource(group.get(), 1));
  EXPECT_FALSE(YAudio_Group_HasSource(group.get(), 1));
  EXPECT_TRUE(YAudio_Group_HasSource(group.get(), 2));
  EXPECT_THAT(group.Play(20), Each(0));
  EXPECT_EQ(group.AddSource(), 3u);

  group.get()->RemoveAllSources();
  EXPECT_FALSE(YAudio_Group_HasSource(group.get(), 2));
  // Removing all senders closes the group to new ones, and AddSource says so with 0.
  EXPECT_EQ(group.AddSource(), 0u);
}

TEST(AudioGroup, MetersEachSenderAfterItsVolumeAndTheMix) {
  FakeClock clock;
  TestGroup group(16000);
  const uint32_t loud = group.AddSource();
  const uint32_t soft = group.AddSource();
  group.get()->SetSourceVolume(soft, 8);
  EXPECT_EQ(YAudio_Group_GetVolume(group.get(), soft), 8u);
  YAudio_Group_EnableEnergy(group.get(), loud, TRUE);
  // Only the first sender is enabled by name. The second and the mix are merely asked for their
  // level here, before any sound, and give one later.
  EXPECT_EQ(YAudio_Group_GetEnergy(group.get(), soft), 0u);
  EXPECT_EQ(YAudio_Group_GetTotalEnergy(group.get()), 0u);
  for (const Packet& packet : TonePackets(440, 400)) {
    group.Put(loud, packet);
    group.Put(soft, packet);
  }
  for (int n = 0; n < 3; ++n) {
    group.Play(100);
    clock.Advance(100);
  }
  // Average magnitudes of 6366, 637 and 7003.
  EXPECT_NEAR(YAudio_Group_GetEnergy(group.get(), loud), 80, 1);
  EXPECT_NEAR(YAudio_Group_GetEnergy(group.get(), soft), 53, 1);
  EXPECT_NEAR(YAudio_Group_GetTotalEnergy(group.get()), 81, 1);
  YAudio_Group_EnableEnergy(group.get(), loud, FALSE);
  EXPECT_EQ(YAudio_Group_GetEnergy(group.get(), loud), 0u);
}

TEST(AudioGroup, MixesTwoSendersWithLateAndLostPackets) {
  // By 40 ms tick, the packets that arrive and the one that is then heard.
  constexpr int kNone = -1;
  // The entries of arriving and heard go by tick, and their numbers index packets. Playing starts
  // once two packets are queued, so packet 0 is heard at tick 1. An empty queue alone does not
  // hold the sound up: the second sender's packet 3 is played in the tick it arrives. A tick that
  // finds nothing does, so its packet 7, coming alone after such a tick, waits until 8 is there.
  struct Sender {
    std::vector<Packet> packets;
    std::vector<std::vector<int>> arriving;
    std::vector<int> heard;
  };
  // The first's packet 3 is a tick late, which the buffer hides, and 6 to 8 are held up for longer.
  // The second loses packet 2, which uses up its buffer, and then 6.
  const Sender senders[] = {{TonePackets(440, 480, kAudioCodecG7221_32000, 20000),
                             {{0}, {1}, {2}, {}, {3, 4}, {5}, {}, {}, {6, 7, 8}, {9}, {10}, {11}},
                             {kNone, 0, 1, 2, 3, 4, 5, kNone, 6, 7, 8, 9}},
                            {TonePackets(300, 480, kAudioCodecAmrWb_12650, 20000),
                             {{0}, {1}, {}, {3}, {4}, {5}, {}, {7}, {8}, {9}, {10}, {11}},
                             {kNone, 0, 1, 3, 4, 5, kNone, kNone, 7, 8, 9, 10}}};

  std::vector<int> sum(12 * 640);
  for (const Sender& sender : senders) {
    std::vector<Packet> played;
    for (int tick = 0; tick < 12; ++tick) {
      if (sender.heard[tick] == kNone) continue;
      played.push_back(sender.packets[sender.heard[tick]]);
      // A frame's sound depends on those decoded before it, so the heard packets are decoded from
      // the start again and the last 640 samples kept. A lost packet is simply absent, as nothing
      // is made up for it.
      const Samples decoded = Decode(played);
      for (int n = 0; n < 640; ++n) sum[tick * 640 + n] += decoded[decoded.size() - 640 + n];
    }
  }
  // Without a sum beyond 16 bits the clamp below would go untested.
  ASSERT_LT(std::ranges::min(sum), INT16_MIN);

  FakeClock clock;
  TestGroup group(16000);
  const uint32_t ids[] = {group.AddSource(), group.AddSource()};
  for (int tick = 0; tick < 12; ++tick, clock.Advance(40)) {
    for (int s = 0; s < 2; ++s) {
      for (const int n : senders[s].arriving[tick]) group.Put(ids[s], senders[s].packets[n]);
    }
    const Samples mix = group.Play(40);
    for (int n = 0; n < 640; ++n) {
      ASSERT_EQ(mix[n], std::clamp(sum[tick * 640 + n], -32767, 32767)) << tick << " " << n;
    }
  }
}

TEST(AudioGroup, AToneKeepsItsPitchAndLengthFromAndToEveryRate) {
  for (const uint32_t rate :
       {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 176400, 192000}) {
    SCOPED_TRACE(rate);
    // Silence flushes the codec's delay.
    Samples in = Tone(1000, rate, 400);
    // From 400 ms to 480 ms: 44100 Hz gives 17640 and then 21168 samples.
    in.resize(rate * 12 / 25);
    TestGroup group(rate);
    const uint32_t source = group.AddSource();
    for (const Packet& packet : TestChain(rate, 7).Encode(in)) group.Put(source, packet);
    const Samples out = group.Play(600);

    const auto isLoud = [](int sample) { return std::abs(sample) > 5000; };
    // From the first loud sample to just past the last, which base() of a reverse iterator points
    // to. The quiet lead-in and tail do not count towards the length.
    const std::span tone(std::ranges::find_if(out, isLoud),
                         std::find_if(out.rbegin(), out.rend(), isLoud).base());
    EXPECT_NEAR(1000.0 * tone.size() / rate, 400, 2);
    EXPECT_NEAR(PitchOf(tone, rate), 1000, 1);
    EXPECT_NEAR(Rms(tone), 7071, 1000);
  }
}

TEST(AudioGroup, TruncatedAndRandomPacketsCrashNothing) {
  PacketMutator mutator;
  const GuardedBuffer in(8192);
  const GuardedBuffer out(3528);
  int audible = 0;
  PrintedBy([&] {
    for (const uint32_t rate : {16000, 48000}) {
      TestGroup group(rate);
      const uint32_t sources[] = {group.AddSource(), group.AddSource()};
      for (int n = 0; n < 1500; ++n) {
        const Packet packet = mutator.Next();
        // The packet ends where the buffer ends, so reading past it leaves the buffer.
        uint8_t* const start = std::ranges::copy_backward(packet, in.end()).out;
        // Changes sender every 100 packets, so each gets long runs.
        group.Put(sources[n / 100 % 2], {start, packet.size()});
        // Varies with the packet, and may be odd or 0: 43 bytes ask for 301.
        const uint32_t length = packet.size() * 7 % out.size();
        YAudio_Group_GetData(group.get(), out.end() - length, length);
        audible += length > 1 && out.end()[-2] != 0;
      }
    }
  });
  // Guards against a run in which the damage leaves nothing to decode.
  EXPECT_GT(audible, 500);
}

TEST(AudioGroup, PacketsAndSendersMayComeWhileAnotherThreadMixes) {
  const std::vector<Packet> packets = TonePackets(440, 200);
  TestGroup group(48000);
  // Declared before the thread, which uses it and so must be gone first.
  std::atomic<bool> done = false;
  const TestThread network([&] {
    for (int n = 0; n < 300; ++n) {
      const uint32_t source = group.AddSource();
      for (const Packet& packet : packets) EXPECT_TRUE(group.Put(source, packet));
      // Ids rise by one, so this is the sender of the round before; in the first round it is 0 and
      // removes nothing. The newest sender thus stays while the other thread mixes.
      YAudio_Group_RemoveSource(group.get(), source - 1);
    }
    done = true;
  });
  while (!done) ASSERT_EQ(group.Play(10).size(), 480u);
}

}  // namespace
}  // namespace YAUDIOFILTER
