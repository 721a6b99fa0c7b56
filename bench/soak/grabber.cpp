// The built DLL over many files, over a long one, and many times at once.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <random>

#include "bench/support/measurement.h"
#include "bench/support/process_use.h"
#include "kzmedia/audio_packet.h"
#include "kzmedia/video_packet.h"
#include "platform/directshow/interfaces.h"
#include "tests/support/clip.h"
#include "tests/support/grabber_host.h"

namespace {

constexpr auto kTotalsOnly = GrabberHost::Recording::kTotalsOnly;
constexpr int kAskedFrameRate = 15;  // The source's default.

std::wstring MakeMp4(const std::wstring& name, double seconds) {
  return MakeClip({.name = name,
                   .seconds = seconds,
                   .videoCodec = "libx264 -preset ultrafast",
                   .audioCodec = "aac",
                   .width = 320,
                   .height = 240});
}

void PassTime(DWORD milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

// What one cycle does between its open and its close.
struct Cycle {
  static constexpr double kClipSeconds = 4;

  explicit Cycle(std::mt19937& random)
      : playMs(random() % 3 == 0 ? 0 : random() % 250),
        seekTo(kClipSeconds * (random() % 1000) / 1000),
        playOnMs(random() % 3 == 0 ? 0 : random() % 250) {}

  DWORD playMs;
  double seekTo;
  DWORD playOnMs;
};

struct Use {
  double megabytes;
  std::map<std::string, int> threads;
  int handles;
};

struct Growth {
  double megabytes;
  int threads;
  // The system's DirectShow leaves some of its own threads behind in every graph, ours or not.
  int directShowThreads;
  int handles;
};

Growth GrowthFrom(const Use& before, const Use& after) {
  Growth growth = {after.megabytes - before.megabytes, 0, 0, after.handles - before.handles};
  std::map<std::string, int> threads = after.threads;
  for (const auto& [module, count] : before.threads) threads[module] -= count;
  for (const auto& [module, count] : threads) {
    if (count != 0) std::fprintf(stderr, "thread growth in '%s': %d\n", module.c_str(), count);
    (module == "quartz.dll" ? growth.directShowThreads : growth.threads) += count;
  }
  return growth;
}

// Both players get the same cycles. The first ones fill the caches and are not counted.
Growth GrowthOver(int cycles, const std::function<void(const Cycle&)>& play) {
  constexpr int kWarmUpCycles = 30;
  // Gives the threads that are ending, ours and the system's, time to go.
  constexpr DWORD kSettleMs = 10000;
  std::mt19937 random(1);
  const auto useAfter = [&](int count) {
    for (int i = 0; i < count; ++i) play(Cycle(random));
    PassTime(kSettleMs);
    return Use{ResidentMegabytes(), ThreadsByModule(), HandleCount()};
  };
  const Use before = useAfter(kWarmUpCycles);
  return GrowthFrom(before, useAfter(cycles));
}

// DirectShow alone. It seeks while stopped, as the module does.
void PlayBare(const std::wstring& file, const Cycle& cycle) {
  ComPtr<IGraphBuilder> graph;
  graph.Create(CLSID_FilterGraph, IID_IGraphBuilder);
  Require(graph && SUCCEEDED(graph->RenderFile(file.c_str(), nullptr)), "a bare graph");
  const auto control = graph.As<IMediaControl>(IID_IMediaControl);
  control->Run();
  PassTime(cycle.playMs);
  control->Stop();
  graph.As<IMediaPosition>(IID_IMediaPosition)->put_CurrentPosition(cycle.seekTo);
  control->Run();
  PassTime(cycle.playOnMs);
  control->Stop();
}

MEASUREMENT(grabber_cycles) {
  constexpr int kCycles = 300;
  // The native allocator keeps or returns a few megabytes as it likes.
  constexpr double kMemoryNoiseMb = 8;
  const std::wstring file = MakeMp4(L"short.mp4", Cycle::kClipSeconds);

  GrabberHost host(kTotalsOnly);

  std::atomic<bool> closed = true;
  std::atomic<int> calls = 0;
  std::atomic<int> lateCalls = 0;
  for (StreamRecorder* recorder : {&host.audio, &host.video, &host.rawAudio, &host.rawVideo}) {
    recorder->afterItem = [&] { ++(closed ? lateCalls : calls); };
  }
  const Growth ours = GrowthOver(kCycles, [&](const Cycle& cycle) {
    closed = false;
    Require(SUCCEEDED(host.Open(file)), "Open");
    Require(SUCCEEDED(host.SetState(kMediaRunning)), "running");
    PassTime(cycle.playMs);
    Require(SUCCEEDED(host.Seek(cycle.seekTo)), "a seek");
    PassTime(cycle.playOnMs);
    host.grabber->Close();
    closed = true;
    PassTime(20);
  });
  host.Release();
  // Second, so that what the bare graphs leave behind does not hide what ours do.
  const Growth bare = GrowthOver(kCycles, [&](const Cycle& cycle) { PlayBare(file, cycle); });

  Report("grabber_cycles", kCycles);
  ReportAtLeast("grabber_cycles_callbacks", calls, kCycles);
  ReportAtMost("grabber_cycles_late_callbacks", lateCalls, 0);
  ReportAtMost("grabber_cycles_live_objects", host.module->HasLiveObjects(), 0);
  Report("bare_graph_directshow_thread_growth", bare.directShowThreads);
  Report("grabber_cycles_directshow_thread_growth", ours.directShowThreads);
  ReportAtMost("grabber_cycles_thread_growth", ours.threads, 0);
  // The system's DirectShow leaves handles behind in every graph too, and ours cannot be told
  // from its own by their value.
  Report("bare_graph_handle_growth", bare.handles);
  ReportAtMost("grabber_cycles_handle_growth", ours.handles, std::max(bare.handles, 0));
  Report("bare_graph_memory_growth_mb", bare.megabytes);
  ReportAtMost("grabber_cycles_memory_growth_mb", ours.megabytes,
               std::max(bare.megabytes, 0.0) + kMemoryNoiseMb);
}

// How far apart the two streams' time stamps were when the last video packet came.
class StampWatch final : public IAudioEncSink, public IVideoEncSink {
 public:
  HRESULT STDMETHODCALLTYPE OnEncodedAudio(const uint8_t* packet, uint32_t, uint32_t) override {
    const auto header = AudioPacketHeader::Read(packet);
    audioEndMs_ = header.timestampMs + header.durationMs;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE OnEncodedVideo(uint32_t, const uint8_t* packet, uint32_t,
                                           uint8_t) override {
    distanceMs_ = std::abs(static_cast<int>(audioEndMs_ - VideoPacketHeader::Read(packet).timeMs));
    return S_OK;
  }

  int DistanceMs() const { return distanceMs_; }

 private:
  std::atomic<uint32_t> audioEndMs_ = 0;
  std::atomic<int> distanceMs_ = INT_MAX;
};

MEASUREMENT(grabber_long_play) {
  constexpr int kSeconds = 600;
  StampWatch stamps;
  GrabberHost host(kTotalsOnly);
  host.audioSource->AddSink(&stamps, 0);
  host.videoSource->AddSink(&stamps, 0);
  Require(SUCCEEDED(host.Open(MakeMp4(L"long.mp4", kSeconds))), "Open");
  Require(SUCCEEDED(host.SetState(kMediaRunning)), "running");
  const auto playUntil = [&](double seconds) {
    while (host.Position() < seconds) PassTime(100);
  };

  playUntil(60);
  const double megabytes = ResidentMegabytes();
  // Audio is sent ahead of its time and so ends first: compare while both still flow.
  playUntil(kSeconds - 1);
  const int distanceMs = stamps.DistanceMs();
  const double growth = ResidentMegabytes() - megabytes;
  Require(WaitUntil([&] { return host.EndsNotified() > 0; }), "the end of the file");

  Report("long_play_seconds", kSeconds);
  ReportAtMost("long_play_memory_growth_mb", growth, 4);
  ReportAtLeast("long_play_audio_percent", 100 * host.audio.AudioSeconds() / kSeconds, 99.5);
  ReportAtMost("long_play_av_distance_ms", distanceMs, 100);
}

MEASUREMENT(eight_grabbers) {
  constexpr int kSeconds = 30;
  const std::wstring file = MakeMp4(L"medium.mp4", kSeconds);
  std::list<GrabberHost> hosts;
  for (int i = 0; i < 8; ++i) {
    Require(SUCCEEDED(hosts.emplace_back(kTotalsOnly).Open(file)), "Open");
  }
  for (GrabberHost& host : hosts) Require(SUCCEEDED(host.SetState(kMediaRunning)), "running");

  double frameRate = kAskedFrameRate * 2;
  double audioSeconds = kSeconds * 2;
  for (GrabberHost& host : hosts) {
    Require(WaitUntil([&] { return host.EndsNotified() > 0; }), "the end of the file");
    frameRate = std::min(frameRate, static_cast<double>(host.video.Count()) / kSeconds);
    audioSeconds = std::min(audioSeconds, host.audio.AudioSeconds());
  }
  ReportAtLeast("eight_grabbers_lowest_rate_ratio", frameRate / kAskedFrameRate, 0.95);
  ReportAtLeast("eight_grabbers_lowest_audio_percent", 100 * audioSeconds / kSeconds, 95);
}

}  // namespace
