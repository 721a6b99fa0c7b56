/*
 * Feeds a million mutated packets to four mixing groups while pulling mixes of random length from
 * them. One object lives through all rounds, so its queues and decoders carry their state from
 * round to round, and memory is compared with what it was just after that object was built.
 */
#include <windows.h>

#include <algorithm>
#include <optional>

#include "bench/support/measurement.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/printed_by.h"

namespace YAUDIOFILTER {
namespace {

// Two senders in a group at each of four rates. A fault ends the program.
class Receivers {
 public:
  Receivers() {
    for (TestGroup& group : groups_) {
      group.AddSource();
      group.AddSource();
    }
  }

  // Now and then nothing is played, so that the queues overflow.
  void Receive(int packets) {
    for (const int end = received_ + packets; received_ < end; ++received_) {
      // The group changes every 1000 packets and the sender every 100: packet 1250 goes to the
      // second group as sender 1.
      TestGroup& group = groups_[received_ / 1000 % std::size(groups_)];
      const Packet packet = mutator_.Next();
      // The packet ends where the buffer ends, so reading even one byte too many leaves the
      // buffer. The mix below is placed the same way.
      const uint8_t* const start = std::ranges::copy_backward(packet, in_.end()).out;
      Require(group.Put(1 + received_ / 100 % 2, {start, packet.size()}), "a sender");
      clock_.Advance(random_() % 80);
      // 300 packets of every 1300 go unplayed. As 1300 is no multiple of 1000, the pauses move on
      // through the groups.
      if (received_ % 1300 < 300) continue;
      // From 2 bytes up to the whole buffer, odd lengths too.
      const uint32_t length = 2 + random_() % (out_.size() - 1);
      Require(YAudio_Group_GetData(group.get(), out_.end() - length, length) == length, "a mix");
      // Samples a single byte near the end of the mix, so a block that has sound elsewhere may go
      // uncounted.
      audibleBlocks_ += out_.end()[-2] != 0;
    }
  }

  int Received() const { return received_; }
  int AudibleBlocks() const { return audibleBlocks_; }

 private:
  FakeClock clock_;
  PacketMutator mutator_;
  std::mt19937 random_;
  TestGroup groups_[4] = {TestGroup(16000), TestGroup(8000), TestGroup(11025), TestGroup(48000)};
  const GuardedBuffer in_{8192};
  const GuardedBuffer out_{6000};
  int received_ = 0;
  int audibleBlocks_ = 0;
};

MEASUREMENT(audio_mutated_packets) {
  constexpr int kRounds = 100;
  constexpr int kPacketsPerRound = 10000;
  std::optional<Receivers> receivers;
  PrintedBy([&] { receivers.emplace(); });
  const double before = PrivateMegabytes();
  double peak = before;
  for (int round = 0; round < kRounds; ++round) {
    PrintedBy([&] { receivers->Receive(kPacketsPerRound); });
    peak = std::max(peak, PrivateMegabytes());
  }
  Report("audio_mutated_packets", receivers->Received());
  ReportAtLeast("audio_mutated_audible_blocks", receivers->AudibleBlocks(), 100000);
  ReportAtMost("audio_mutated_memory_growth_mb", peak - before, 16);
}

}  // namespace
}  // namespace YAUDIOFILTER
