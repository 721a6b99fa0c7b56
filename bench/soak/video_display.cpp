/*
 * Puts the video renderers under long load. The first measurement runs sixteen of them on one
 * manager: a network thread sends looped streams in real time, a callback counts the frames shown,
 * and the main thread keeps its windows served; the counts are then held against the nominal
 * rates. The second sends storms of damaged packets to each codec in turn and adds up faults,
 * recoveries and memory.
 */
#include "video/display/video_display.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <list>

#include "bench/support/measurement.h"
#include "frame/base/clock.h"
#include "tests/support/test_thread.h"
#include "tests/support/test_window.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"
#include "tests/video/display/packet_storm.h"

namespace {

using namespace YVideo;
using YBASELIB::NowMs;

// One sender and its tile of the screen.
class Participant {
 public:
  // The row sets the frame rate and the column the codec, so that each codec entry meets each
  // rate. Index 6 is the third codec at 15 frames a second, in the tile at 320 x 2, 200 x 1.
  Participant(CYVideoRenderManager* manager, int index)
      : manager_(manager),
        frameRate_(kFrameRates[index / 4]),
        window_(kWidth, kHeight, index % 4 * kWidth, index / 4 * kHeight),
        handle_(YVideoRenderManager_CreateRender(manager, window_.Handle(), nullptr)) {
    EncoderParams settings = TestEncoderParams(kStormCodecs[index % 4]);
    settings.FrameRate = frameRate_;
    stream_ = EncodeMovingPicture(settings, kWidth, kHeight, 60);
    YVideoRenderManager_SetText(manager, handle_, (L"Speaker " + std::to_wstring(index)).c_str());
    YVideoRenderManager_SetRawDataCallback(manager, handle_, this, OnFrame);
  }

  // Sends the packets of the first `elapsedMs` of the call that have not been sent yet.
  void Send(uint32_t elapsedMs) {
    // Packet n is due at n * 1000 / rate ms: at 15 a second and 100 ms elapsed, those due at 0 and
    // 66 have gone and the one due at 133 waits. After a delay, the loop sends all that are
    // overdue at once.
    for (; sent_ * 1000 / frameRate_ <= elapsedMs; ++sent_) {
      VideoPacket& packet = stream_[sent_ % stream_.size()];
      VideoPacketHeader header = VideoPacketHeader::Read(packet.data());
      // The stream is sent in a loop, so its own stamps would jump back; these keep rising. At 30
      // a second, packet 60 is stamped 2001.
      header.timeMs = 1 + sent_ * 1000 / frameRate_;
      header.Write(packet.data());
      YVideoRenderManager_InputPacket(manager_, handle_, packet.data(), packet.size());
    }
  }

  void StartCounting() { shown_ = 0; }
  // 1 is the nominal rate: 900 frames in 60 s at 15 a second.
  double RateRatio(double seconds) const { return shown_ / seconds / frameRate_; }

 private:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kFrameRates[] = {10, 15, 25, 30};

  static void __cdecl OnFrame(void* user, const BITMAPINFOHEADER*, const uint8_t*, uint32_t) {
    ++static_cast<Participant*>(user)->shown_;
  }

  CYVideoRenderManager* const manager_;
  const int frameRate_;
  const TestWindow window_;
  const int handle_;
  std::vector<VideoPacket> stream_;
  std::atomic<uint32_t> sent_ = 0;
  std::atomic<uint32_t> shown_ = 0;
};

void DispatchMessagesFor(DWORD milliseconds) {
  // The condition never holds, so the wait lasts its full time.
  WaitUntil([] { return false; }, milliseconds);
}

}  // namespace

MEASUREMENT(sixteen_renderers) {
  // Sixteen Direct3D devices take a while to open, and the backlog from that time has to go.
  constexpr DWORD kSettlingMs = 20000;
  constexpr DWORD kMeasuredMs = 60000;

  const VideoLibrary library;
  // A list, because the manager keeps each participant's address for the callback and a list never
  // moves its elements.
  std::list<Participant> participants;
  // Declared after the participants and so destroyed before them: the windows and counters outlive
  // the renderers that use them.
  const Owned<CYVideoRenderManager*, YVideoRenderManager_Destroy> manager(
      YVideoRenderManager_Create());
  for (int index = 0; index < 16; ++index) participants.emplace_back(manager.get(), index);

  std::atomic<bool> done = false;
  const TestThread network([&] {
    for (const uint32_t start = NowMs(); !done; Sleep(5)) {
      for (Participant& participant : participants) participant.Send(NowMs() - start);
    }
  });
  DispatchMessagesFor(kSettlingMs);
  const double memoryBefore = PrivateMegabytes();
  // Only what is logged from here on counts against the renderers, not the messages of their
  // opening.
  VideoLibrary::Log().Clear();
  for (Participant& participant : participants) participant.StartCounting();
  // The time really spent, not the nominal minute, goes into the rates.
  const double seconds = SecondsFor([] { DispatchMessagesFor(kMeasuredMs); });
  std::vector<double> ratios;
  for (const Participant& participant : participants) {
    ratios.push_back(participant.RateRatio(seconds));
  }
  // The network thread leaves its loop only on this flag.
  done = true;

  ReportAtLeast("sixteen_renderers_slowest_rate_ratio", std::ranges::min(ratios), 0.97);
  // A rate above nominal would mean that a backlog is still being worked off, so the fastest is
  // bounded too.
  ReportAtMost("sixteen_renderers_fastest_rate_ratio", std::ranges::max(ratios), 1.03);
  // An overflow, a failed decode and a back-end that is opened anew would each be logged.
  ReportAtMost("sixteen_renderers_log_lines", VideoLibrary::Log().Lines().size(), 0);
  ReportAtMost("sixteen_renderers_memory_growth_mb", PrivateMegabytes() - memoryBefore, 32);
  Require(SaveScreenshot("sixteen_renderers.png").empty(), "a screenshot");
}

MEASUREMENT(mutated_packets) {
  constexpr int kPackets = 100000;
  const VideoLibrary library;
  const TestWindow window;
  // Whatever is loaded once, such as the graphics driver, is not growth.
  for (const int codecId : kStormCodecs) RunPacketStorm(window.Handle(), codecId, 100);
  const double memoryBefore = PrivateMegabytes();
  double memoryPeak = memoryBefore;

  StormResult total;
  for (const int codecId : kStormCodecs) {
    const StormResult result =
        RunPacketStorm(window.Handle(), codecId, kPackets / std::size(kStormCodecs), [&] {
          // Emptied along the way, so that the collected log lines do not pass for memory growth.
          VideoLibrary::Log().Clear();
          memoryPeak = std::max(memoryPeak, PrivateMegabytes());
        });
    total.faults += result.faults;
    total.framesShown += result.framesShown;
    total.failedRecoveries += result.failedRecoveries;
  }
  ReportAtLeast("mutated_packets_reaching_a_decoder", total.framesShown, kPackets * 0.75);
  ReportAtMost("mutated_packets_faults", total.faults, 0);
  ReportAtMost("mutated_packets_failed_recoveries", total.failedRecoveries, 0);
  // The peak during the storms may be well above what is left after them, so each has its own
  // limit.
  ReportAtMost("mutated_packets_peak_memory_growth_mb", memoryPeak - memoryBefore, 256);
  ReportAtMost("mutated_packets_memory_left_mb", PrivateMegabytes() - memoryBefore, 64);
}
