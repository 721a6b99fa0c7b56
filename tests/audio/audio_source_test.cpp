/*
 * Checks the receiving side: packets go in through PutData, wait in a buffer measured in
 * milliseconds, and come out of Read as PCM at the output rate. Expected sound comes from the
 * fixtures' own Decode of the same packets, so most comparisons are exact. The fixture joins a
 * fake clock, a recorder of reported play times and an allocator to one AudioSource. Playing
 * starts once the start delay is buffered and stops when the buffer runs dry, so tests put at
 * least 80 ms before they expect sound. The last test drives the estimator of that delay by
 * itself.
 */
#include "audio/audio_source.h"

#include <gmock/gmock.h>

#include <string>

#include "platform/wave_format.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/fake_clock.h"
#include "tests/support/printed_by.h"

namespace YAUDIOFILTER {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Lt;

// Collects the timestamps that the source reports as it starts on each packet; the other methods
// return constants.
struct RecordingClock final : IPlaySyncTime {
  int WINAPI SetPlayTime(uint32_t milliseconds) override {
    times.push_back(milliseconds);
    return 0;
  }
  uint32_t WINAPI GetPlayTime() override { return 0; }
  int WINAPI SetRate(double) override { return 0; }
  double WINAPI GetRate() override { return 1; }
  uint32_t WINAPI GetUpdateTime() override { return 0; }
  int WINAPI ResetClock() override { return 0; }

  std::vector<uint32_t> times;
};

// The source is declared last, so it is destroyed before the allocator, the recorder and the clock
// it was given.
class AudioSourceTest : public testing::Test {
 protected:
  static constexpr uint32_t kStart = 5000;

  AudioSourceTest() {
    source_.SetFormat(PcmFormat(16000), &allocator_);
    source_.SetPlaySync(&played_);
  }

  // Of 40 ms each, stamped from kStart.
  static std::vector<Packet> Packets(uint32_t count, uint32_t codec = 7) {
    std::vector<Packet> packets = TestChain(16000, codec).Encode(Tone(440, 16000, count * 40));
    // Replaces the chain's own timestamps, which depend on the clock, by known ones.
    for (uint32_t n = 0; n < count; ++n) Stamp(packets[n], 40, kStart + 40 * n);
    return packets;
  }

  // Rewrites the header but keeps the codec byte.
  static void Stamp(Packet& packet, uint8_t durationMs, uint32_t timestampMs) {
    AudioPacketHeader{packet[0], durationMs, timestampMs}.Write(packet.data());
  }

  void Put(std::span<const Packet> packets) {
    for (const Packet& packet : packets) EXPECT_TRUE(source_.PutData(packet.data(), packet.size()));
  }
  void Put(const Packet& packet) { Put({&packet, 1}); }

  Samples Read(size_t count) {
    // The filler differs from silence, so samples that Read left unwritten would show. Read must
    // report the full length even when it has nothing to play.
    Samples samples(count, 0x5555);
    EXPECT_EQ(source_.Read(reinterpret_cast<uint8_t*>(samples.data()), count * 2), count * 2);
    return samples;
  }

  FakeClock clock_;
  RecordingClock played_;
  PacketAllocator allocator_{5};
  AudioSource source_;
};

TEST_F(AudioSourceTest, PlaysFromTheStartDelayUntilItRunsDry) {
  const std::vector<Packet> packets = Packets(4);
  Samples expected = Decode(packets);
  // Refused are a header without payload, null data, and a source whose format was not set.
  EXPECT_FALSE(source_.PutData(packets[0].data(), 6));
  EXPECT_FALSE(source_.PutData(nullptr, 166));
  EXPECT_FALSE(AudioSource().PutData(packets[0].data(), 166));

  Put(packets[0]);
  // One packet is 40 ms, below the start delay of 80, so silence is read and the packet stays in
  // the buffer. The second packet completes the delay.
  EXPECT_THAT(Read(640), Each(0));
  Put(packets[1]);
  EXPECT_EQ(Read(100), Samples(&expected[0], &expected[100]));
  EXPECT_THAT(played_.times, ElementsAre(kStart));

  // After the 100 samples already read, 1180 remain; the other 820 of the next read must be
  // silence.
  Samples rest(&expected[100], &expected[1280]);
  rest.resize(2000);
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Read(2000), rest); }), "Play Stop\n");
  EXPECT_THAT(played_.times, ElementsAre(kStart, kStart + 40));

  Put(packets[2]);
  // Running dry brings the start delay back, so one packet is again not enough.
  EXPECT_THAT(Read(640), Each(0));
  Put(packets[3]);
  EXPECT_EQ(Read(1280), Samples(expected.begin() + 1280, expected.end()));
}

TEST_F(AudioSourceTest, TheCodecFollowsThePackets) {
  for (const uint32_t codec : {7, 8, 4, 11}) {
    std::vector<Packet> packets = Packets(2, codec);
    // Only the low four bits select the codec: 7 arrives here as 0xF7.
    for (Packet& packet : packets) packet[0] |= 0xF0;
    Put(packets);
    EXPECT_EQ(Read(1280), Decode(packets)) << codec;
  }
}

TEST_F(AudioSourceTest, AChangeOfCodecKeepsTheResamplerAndTheSoundInIt) {
  // A sender that follows its bandwidth, packet by packet. Each change starts a new decoder.
  std::vector<Packet> packets;
  std::vector<uint8_t> decoded;
  for (const uint32_t codec : {7, 8, 4, 7, 11, 8}) {
    // Each run is decoded by a decoder of its own, but the joined PCM then passes through one
    // resampler. A source that replaced its resampler with the codec would differ after the first
    // change.
    const std::vector<Packet> run = Packets(2, codec);
    packets.insert(packets.end(), run.begin(), run.end());
    const Samples pcm = Decode(run);
    const std::span<const uint8_t> bytes = BytesOf(pcm);
    decoded.insert(decoded.end(), bytes.begin(), bytes.end());
  }
  YRESAMPLE::CAudioResample resampler;
  ASSERT_TRUE(resampler.Init(16000, 44100));
  // 44100 to 16000 is 441 to 160: the 7680 decoded samples become 21168.
  Samples expected(decoded.size() / 2 * 441 / 160);
  ASSERT_EQ(resampler.Stream(decoded, reinterpret_cast<uint8_t*>(expected.data())),
            expected.size() * 2);

  source_.SetFormat(PcmFormat(44100), &allocator_);
  Put(packets);
  EXPECT_EQ(Read(expected.size()), expected);
}

TEST_F(AudioSourceTest, DropsUnusablePacketsAndSkipsUnusableFrames) {
  const std::vector<Packet> good = Packets(2, kAudioCodecAmrWb_6600);
  // One byte too many, so the payload is no whole number of 18-byte frames.
  Packet ragged = good[0];
  ragged.push_back(0);
  Packet unknown = good[0];
  unknown[0] = 12;
  Packet overlongFrame = good[0];
  // The first byte of the second frame, which now names a mode with longer frames than the 18
  // bytes present.
  overlongFrame[6 + 18] = 8 << 3;

  for (const Packet& bad : {ragged, unknown}) {
    // PutData takes both kinds; that they are unusable shows only in reading, as silence.
    Put({{bad, bad}});
    EXPECT_THAT(Read(640), Each(0));
    source_.DropToDelay(0);
  }
  Put({{overlongFrame, good[1]}});
  Packet firstFrame = good[0];
  // The broken frame is left out, not replaced by silence: one frame and two more make 960
  // samples.
  firstFrame.resize(6 + 18);
  EXPECT_EQ(PrintedBy([&] {
              EXPECT_EQ(Read(960), Decode({{firstFrame, good[1]}}));
            }),
            "Decode audio data failed,codeid = 8,inlen = 18,outsize = 0.\n");
}

TEST_F(AudioSourceTest, ReportsUndecodableFramesOnceForEachPacket) {
  const std::string failed = "Decode audio data failed,codeid = 8,inlen = 18,outsize = 0.\n";
  // The largest packet, each of whose frames names a mode with longer frames.
  constexpr uint8_t kOverlong = 8 << 3;
  Packet garbage(AudioPacketHeader::kSize + AudioSource::kMaxPacketBytes / 18 * 18, kOverlong);
  garbage[0] = kAudioCodecAmrWb_6600;
  // 80 ms by the header alone reach the start delay, so this single packet starts the playing.
  Stamp(garbage, 80, kStart);
  Put(garbage);
  EXPECT_EQ(PrintedBy([&] { EXPECT_THAT(Read(640), Each(0)); }), failed + "Play Stop\n");

  // Twelve frames, which take two decodings each, with a broken frame in both.
  const std::vector<Packet> pieces = Packets(6, kAudioCodecAmrWb_6600);
  Packet packet(pieces[0].begin(), pieces[0].begin() + AudioPacketHeader::kSize);
  for (const Packet& piece : pieces) packet.insert(packet.end(), piece.begin() + 6, piece.end());
  Packet intact(packet.begin(), packet.begin() + AudioPacketHeader::kSize);
  // Spoils frames 0 and 8 and collects the other ten in intact. Two such packets give 2 * 10 * 320
  // = 6400 samples.
  for (int frame = 0; frame < 12; ++frame) {
    uint8_t* const start = &packet[AudioPacketHeader::kSize + 18 * frame];
    if (frame == 0 || frame == 8) {
      *start = kOverlong;
    } else {
      intact.insert(intact.end(), start, start + 18);
    }
  }
  Stamp(packet, 240, kStart + 80);
  Put(packet);
  Stamp(packet, 240, kStart + 320);
  Put(packet);
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Read(6400), Decode({{intact, intact}})); }), failed + failed);
}

TEST_F(AudioSourceTest, PlaysEveryFrameOfALongPacketAtEveryRate) {
  // 45 frames, more than the duration byte can tell.
  const std::vector<Packet> pieces = TestChain(16000, 7).Encode(Tone(440, 16000, 900), 1);
  Packet packet = pieces[0];
  for (const Packet& piece : std::span(pieces).subspan(1)) {
    packet.insert(packet.end(), piece.begin() + 6, piece.end());
  }
  // The byte holds 132 instead of 900 ms; it serves to time the buffer and must not shorten what
  // is played.
  Stamp(packet, 900 % 256, kStart);

  for (const uint32_t rate : {8000, 11025, 16000, 22254, 48000, 192000}) {
    source_.SetFormat(PcmFormat(rate), &allocator_);
    Put(packet);
    // 0.9 seconds rounded up: 9923 samples at 11025 Hz, where the exact length is 9922.5.
    const size_t length = (rate * 9 + 9) / 10;
    Samples played;
    EXPECT_EQ(PrintedBy([&] { played = Read(length); }), "") << rate;
    EXPECT_NEAR(PitchOf(std::span(played).subspan(rate / 10), rate), 440, 1) << rate;
    // The last 10 ms must still be loud, so no frame at the end was lost; one more sample then
    // runs dry.
    EXPECT_GT(Rms(std::span(played).last(rate / 100)), 6000) << rate;
    EXPECT_EQ(PrintedBy([&] { Read(1); }), "Play Stop\n") << rate;
  }
}

TEST_F(AudioSourceTest, FramesWithoutRoomWaitForTheNextCallUnlessThePacketYieldsNone) {
  source_.SetFormat(PcmFormat(48000), &allocator_);
  Put(Packets(3));
  std::vector<uint8_t> out(4000);
  // The first packet yields no frame, and the second only one at first.
  const struct {
    uint32_t room, produced;
    const char* printed;
  } kCalls[] = {{1919, 0, "fuck,frame size too big.\n"},
                {3839, 1920, ""},
                {1919, 0, "fuck,frame size too big.\n"},
                {4000, 3840, ""},
                {4000, 0, ""}};
  // A frame at 48000 Hz is 1920 bytes. Call 0 has room for none, which drops packet one. Call 1
  // takes one frame of packet two and keeps the other, which call 2 drops for lack of room. Call 3
  // takes both frames of packet three. The length is room on entry and bytes produced on return.
  for (const auto& call : kCalls) {
    uint32_t length = call.room;
    bool decoded = false;
    EXPECT_EQ(PrintedBy([&] { decoded = source_.DecodeOneFrame(out.data(), &length); }),
              call.printed);
    EXPECT_EQ(decoded, call.produced > 0) << &call - kCalls;
    EXPECT_EQ(length, call.produced) << &call - kCalls;
  }
  // One time for each packet, including the dropped first and the second, which was spread over
  // two calls.
  EXPECT_THAT(played_.times, ElementsAre(kStart, kStart + 40, kStart + 80));
}

TEST_F(AudioSourceTest, VolumeScalesTowardZeroAndSaturates) {
  const std::vector<Packet> packets = Packets(2);
  EXPECT_EQ(source_.GetVolume(), 80u);
  for (const uint32_t volume : {0u, 40u, 800u, UINT32_MAX}) {
    // Starts each round with a new decoder, as Decode does; the format stays set.
    source_.Uninit();
    source_.SetVolume(volume);
    Put(packets);
    Samples expected = Decode(packets);
    // 80 is unity gain. The conversion to int16_t cuts toward zero, so at volume 40 a sample of -3
    // gives -1, and clamping first keeps the huge gains in range.
    for (int16_t& sample : expected)
      sample = std::clamp(sample * (volume / 80.0), -32768.0, 32767.0);
    EXPECT_EQ(Read(1280), expected) << volume;
  }
}

TEST_F(AudioSourceTest, TwoSecondsOfBacklogDropToTheStartDelay) {
  const std::vector<Packet> packets = Packets(51);
  EXPECT_EQ(PrintedBy([&] { Put(packets); }),
            "Buffer Overflow,BufferDelay = 2000,MaxDelay = 2000.\n");
  Read(16000);
  // Packet 50 finds 2000 ms waiting. The backlog is cut to the start delay of 80 ms, which leaves
  // packets 48 and 49, and then 50 is added.
  EXPECT_THAT(played_.times, ElementsAre(kStart + 48 * 40, kStart + 49 * 40, kStart + 50 * 40));
}

TEST_F(AudioSourceTest, PacketsWithoutADurationCannotFillTheMemory) {
  Packet packet = Packets(1)[0];
  for (const uint8_t duration : {0, 1}) {
    // By their durations 1000 such packets make 0 or 1000 ms, below the limit of 2000, so the
    // number of buffers needs a bound of its own.
    Stamp(packet, duration, kStart);
    for (int n = 0; n < 1000; ++n) Put(packet);
  }
  EXPECT_LE(allocator_.GetTotal(), 105u);
}

TEST_F(AudioSourceTest, RefusesAPacketBeyond64KiBAndGivesBackTheBufferOfALargeOne) {
  const Packet small = Packets(1)[0];
  Packet large = small;
  while (large.size() + 160 <= AudioSource::kMaxPacketBytes) {
    large.insert(large.end(), small.begin() + 6, small.end());
  }
  for (const auto& [length, taken] : {std::pair{65536u, true}, {65537u, false}}) {
    Packet packet = large;
    packet.resize(length);
    EXPECT_EQ(source_.PutData(packet.data(), packet.size()), taken) << length;
  }

  // As many buffers as would share the budget with less than a large packet each.
  allocator_.Grow(AudioSource::kPoolBudgetBytes / large.size());
  source_.DropToDelay(0);
  Put({{small, large, small}});
  source_.DropToDelay(0);
  // All buffers are held at once so that each is seen exactly once, and they go back only after
  // their capacities are noted.
  std::vector<YBASELIB::YFlexBufferItem*> items(allocator_.GetTotal());
  std::vector<uint32_t> capacities;
  for (YBASELIB::YFlexBufferItem*& item : items) {
    item = allocator_.Alloc();
    capacities.push_back(item->GetCapacity());
  }
  for (YBASELIB::YFlexBufferItem* item : items) allocator_.Free(item);
  // No buffer may keep the size of the large packet, while at least one keeps that of a small one
  // for reuse.
  EXPECT_THAT(capacities, Each(Lt(large.size())));
  EXPECT_THAT(capacities, Contains(small.size()));
}

TEST_F(AudioSourceTest, ABacklogThatLasts15SecondsIsDropped) {
  const Packet packet = Packets(1)[0];
  const auto playOne = [&](uint32_t afterMs) {
    clock_.Advance(afterMs);
    return PrintedBy([&] { Read(640); });
  };
  // 39 packets are 1560 ms, and each playOne takes 40 of them.
  Put(std::vector(39, packet));
  EXPECT_EQ(playOne(0), "");
  // At 1480 ms it has drained, so its time starts again.
  EXPECT_EQ(playOne(10000), "");
  // Raises 1480 ms to 1640. The next read starts the count anew; 14999 + 1 ms later the backlog,
  // still above 1500 ms, is dropped.
  Put(std::vector(4, packet));
  EXPECT_EQ(playOne(10000), "");
  EXPECT_EQ(playOne(14999), "");
  EXPECT_EQ(playOne(1),
            "Buffer data warning,BufferDelay = 1520,Duration = 15000,Warning Delay = 1500,"
            "Warning Delay Duration = 15000.\n");
  // The drop left the start delay of 80 ms: two reads are filled and the third runs dry.
  EXPECT_EQ(playOne(0) + playOne(0), "");
  EXPECT_THAT(playOne(0), HasSubstr("Play Stop"));
}

TEST_F(AudioSourceTest, BuffersMoreAfterABurstEndedInAnUnderflow) {
  // The last comes 120 ms earlier than the second, which started the playing, would have it.
  const std::vector<Packet> packets = Packets(5);
  Put(packets);
  EXPECT_EQ(PrintedBy([&] { Read(4000); }),
            "Adjust Jitter Buffer Start Delay,MinDelay = 40,MaxDelay = 120,StartDelay = 160.\n"
            "Play Stop\n");
  Put(std::span(packets).first(3));
  // The start delay is now 160 ms: three packets make 120 and stay silent, the fourth completes
  // it.
  EXPECT_THAT(Read(640), Each(0));
  Put(packets[3]);
  EXPECT_GT(Rms(Read(640)), 1000);
}

TEST(CJitterEstimation, TheDelayRisesAtOnceAndFallsSlowly) {
  // The lead is how far a timestamp runs ahead of the clock. The delays fit a target of 40 ms plus
  // any positive lead, at most 300. A rise is taken at once: 350 gives 300. A fall waits for 5000
  // ms of received sound and then covers a quarter of the distance: from 300 toward 140 is 260,
  // and from 260 toward 40 is 205.
  const struct {
    int32_t lead;
    uint32_t receivedMs, delay;
  } kRounds[] = {{40, 100, 80},    {-500, 100, 80},  {-1100, 100, 80}, {350, 100, 300},
                 {100, 4999, 300}, {100, 5000, 260}, {-10, 6000, 205}};
  FakeClock clock(0);
  CJitterEstimation jitter;
  for (const auto& round : kRounds) {
    // So close to the end of the range that adding 1000 wraps to 899, so leads must be computed
    // modulo 2^32.
    constexpr uint32_t kFirst = UINT32_MAX - 100;
    // Comes before Start and must not affect the round.
    jitter.Update(9000, 9000);
    jitter.Start(kFirst, 40);
    clock.Advance(1000);
    jitter.Update(kFirst + 1000 + round.lead, round.receivedMs);
    jitter.AdjustStartDelay();
    EXPECT_EQ(jitter.GetStartDelay(), round.delay) << &round - kRounds;
  }
  jitter.Reset();
  EXPECT_EQ(jitter.GetStartDelay(), 80u);
}

}  // namespace
}  // namespace YAUDIOFILTER
