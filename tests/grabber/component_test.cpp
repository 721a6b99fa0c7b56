// The built DLL's component: its interfaces, bad input, its host's windows, and unloading.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "kzmedia/video_packet.h"
#include "tests/support/clip.h"
#include "tests/support/files.h"
#include "tests/support/grabber_host.h"

namespace {

const Clip kShortClip = {L"short.avi", 0.6, "mpeg4", "pcm_s16le"};
const Clip kShortTone = {L"short.wav", 0.3, "", "pcm_s16le"};

LONG_PTR ProcedureOf(const TestWindow& window) {
  return GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC);
}

bool HasProperty(const TestWindow& window) {
  return GetPropW(window.Handle(), L"YMediaGraberNotifyWndData") != nullptr;
}

// A short clip may lose all its frames on a busy machine, so it is repeated until some arrive.
bool GivesPackets(GrabberHost& host) {
  const auto arrived = [&] {
    return host.audio.Count() > 0 && (host.video.Count() > 0 || !host.param.hasVideo);
  };
  for (int round = 0; round < 10 && !arrived(); ++round) {
    if ((round > 0 && FAILED(host.Seek(0))) || !host.PlayToEnd()) return false;
  }
  return arrived();
}

TEST(Component, IsListedAndNeedsAHost) {
  const LoadedModule module;
  const ComponentTableEntry* rows = nullptr;
  uint32_t count = 0;
  module->GetComponents(&rows, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(rows->name, L"YMediaGraber");
  EXPECT_EQ(*rows->classId, CLSID_YMediaGraber);
  EXPECT_EQ(rows->reserved, 0u);

  void* object = nullptr;
  EXPECT_EQ(module->CreateInstance(CLSID_YMediaGraber, IID_IMediaGraber, nullptr, nullptr, &object),
            E_FAIL);
  EXPECT_FALSE(module->HasLiveObjects());
}

TEST(Component, ItsInterfacesAreOneObjectThatStartsClosed) {
  GrabberHost host;
  EXPECT_EQ(host.audioSource.As<IUnknown>(), host.grabber.As<IUnknown>());
  EXPECT_EQ(host.videoSource.As<IMediaGraber>(IID_IMediaGraber), host.grabber);
  EXPECT_EQ(host.grabber->Open(nullptr, &host.param), E_POINTER);
  EXPECT_EQ(host.grabber->Open(L"a", nullptr), E_POINTER);
  EXPECT_EQ(host.grabber->Control(nullptr, kMediaGetPosition), E_POINTER);
  EXPECT_EQ(host.Control(kMediaGetPosition), E_FAIL);
  EXPECT_EQ(host.Close(), S_OK);

  ComPtr<IVideoEncSource> fresh;
  ASSERT_EQ(host.module->CreateInstance(CLSID_YMediaGraber, IID_IVideoEncSource, nullptr,
                                        host.hostObject.Get(), fresh.PutVoid()),
            S_OK);
  CapEncParams settings = {};
  EXPECT_EQ(fresh->GetEncParams(&settings), S_OK);
  EXPECT_EQ(settings, (CapEncParams{{0, 0, 0, 15, 0, 0, 0, 0}, {2, 1, 15, 80, 100, 256000, 30}}));
  uint32_t reserved = 9;
  EXPECT_EQ(fresh->GetReserved(&reserved), S_OK);
  EXPECT_EQ(reserved, 0u);
  EXPECT_EQ(fresh->SetReserved(0, 0), E_NOTIMPL);

  host.Release();
  EXPECT_TRUE(host.module->HasLiveObjects());
  fresh.Reset();
  EXPECT_FALSE(host.module->HasLiveObjects());
}

TEST(Component, OpensOneFileAfterAnotherAndUnloadsWhenReleasedInMidPlay) {
  {
    GrabberHost host;
    ASSERT_EQ(host.Open(MakeClip(kShortClip)), S_OK);
    ASSERT_TRUE(GivesPackets(host));

    host.audioCodec = 0;
    ASSERT_EQ(host.Open(MakeClip(kShortTone)), S_OK);
    EXPECT_EQ(host.param.hasVideo, 0u);
    EXPECT_EQ(host.param.frameRate, 0);
    EXPECT_EQ(host.Control(kMediaSetVideoRect), S_OK);
    ASSERT_TRUE(GivesPackets(host));
    EXPECT_EQ(host.audio.Items()[0].data[0], kAudioCodecAmrWb_23850);
    EXPECT_EQ(host.video.Count(), 0u);

    host.param.resize = 1;
    const Clip wide = {L"wide.avi", 20, "mpeg4", "pcm_s16le", 384, 96, 10};
    ASSERT_EQ(host.Open(MakeClip(wide)), S_OK);
    ASSERT_EQ(host.SetState(kMediaRunning), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return host.video.Count() > 0; }));
    const auto header = VideoPacketHeader::Read(host.video.Items()[0].data.data());
    EXPECT_EQ(header.width, 320);
    EXPECT_EQ(header.height, 80);

    host.Release();
    EXPECT_FALSE(host.module->HasLiveObjects());
  }
  EXPECT_EQ(GetModuleHandleW(L"KzMedia.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"H264EncKit.dll"), nullptr);
}

TEST(Component, RefusesAMissingWindowOrFileAndANameThatIsTooLong) {
  GrabberHost host;
  const std::wstring tone = MakeClip(kShortTone);
  // More separators make a longer name for the same file.
  const auto withLength = [&](size_t length) {
    return std::wstring(tone).insert(2, length - tone.size(), L'\\');
  };
  EXPECT_EQ(host.Open(withLength(255)), S_OK);
  host.param.duration = -1;
  EXPECT_EQ(host.Open(withLength(256)), E_FAIL);
  EXPECT_EQ(host.Control(kMediaGetPosition), E_FAIL);

  EXPECT_EQ(host.Open(tone + L".missing"), E_FAIL);
  EXPECT_TRUE(
      host.hostObject->logger->Contains(L"Add file source filter to graph builder failed.\n"));
  host.param.ownerWindow = nullptr;
  EXPECT_EQ(host.Open(tone), E_FAIL);
  EXPECT_EQ(host.param.duration, -1);
}

struct DamagedFile {
  const char* name;
  std::span<const uint8_t> contents;
  HangSite site = HangSite::kUnknown;  // Where its open may hang.
};

// Opens each file in turn; one that opens must play to its end and close. Then a good clip plays.
// A step that hangs ends the run at once, and is named.
void OpensEachThenAGoodClip(std::span<const DamagedFile> files) {
  GrabberHost host;
  for (const DamagedFile& file : files) {
    SCOPED_TRACE(file.name);
    SaveFile(file.name, file.contents);
    const HRESULT result = host.Open(std::filesystem::absolute(file.name).wstring(), file.site);
    if (result != S_OK) {
      EXPECT_EQ(result, E_FAIL);
      continue;
    }
    {
      const StepLimit limit(std::string("playing ") + file.name + " to its end", 2 * kPatienceMs);
      EXPECT_TRUE(host.PlayToEnd());
    }
    EXPECT_EQ(host.Close(), S_OK);
  }
  ASSERT_EQ(host.Open(MakeClip(kShortClip)), S_OK);
  {
    const StepLimit limit("playing the good clip until it gives packets", 4 * kPatienceMs);
    EXPECT_TRUE(GivesPackets(host));
  }
  host.Release();
  EXPECT_FALSE(host.module->HasLiveObjects());
}

TEST(Component, DamagedFilesFailOrEndAndTheNextGoodOnePlays) {
  const std::vector<uint8_t> avi = LoadFile(MakeClip(kShortClip));
  const std::vector<uint8_t> wav = LoadFile(MakeClip(kShortTone));
  std::vector<uint8_t> noise(30000);
  std::ranges::generate(noise, std::minstd_rand());
  const DamagedFile files[] = {
      {"empty.avi", {}},
      {"noise.mp4", noise},
      {"noise.mp3", noise},
      {"half.avi", std::span(avi).first(avi.size() / 2)},
      {"half.wav", std::span(wav).first(wav.size() / 2 + 1)},
  };
  OpensEachThenAGoodClip(files);
}

// Wine's file parser now and then never returns from connecting to these two, with no module code
// in the process: two_bare_graphs.exe --open-only, which builds graphs of one file with the
// system's filters alone, hangs on them too. Traces of the hang show the parser waiting in its own
// connect while its reading thread waits for a request. Under load the program hung on the AVI
// header in 22 of 175 rounds on the 32-bit build, far more often than the Stop below.
TEST(Component, FilesThatWinesParserMayHangOnFailOrEndAndTheNextGoodOnePlays) {
  if (!std::getenv("KZ_WINE_PARSER_HANGS")) {
    GTEST_SKIP() << "Wine's file parser now and then never returns from connecting to the first "
                    "100 bytes of an AVI file or the first half of an MP4 file, in graphs of the "
                    "system's filters alone too; KZ_WINE_PARSER_HANGS=1 runs this test";
  }
  const std::vector<uint8_t> avi = LoadFile(MakeClip(kShortClip));
  const std::vector<uint8_t> mp4 = LoadFile(MakeClip({L"short.mp4", 0.6, "libx264", "aac"}));
  const DamagedFile files[] = {
      {"header.avi", std::span(avi).first(100), HangSite::kWinesParser},
      {"half.mp4", std::span(mp4).first(mp4.size() / 2), HangSite::kWinesParser},
  };
  OpensEachThenAGoodClip(files);
}

TEST(NotifyWindow, TheOneThatWasSubclassedIsRestored) {
  GrabberHost host;
  const TestWindow other;
  const LONG_PTR original = ProcedureOf(host.window);
  ASSERT_EQ(host.Open(MakeClip(kShortTone)), S_OK);
  EXPECT_NE(ProcedureOf(host.window), original);
  EXPECT_TRUE(HasProperty(host.window));

  host.param.notifyWindow = other.Handle();
  host.Position();
  host.Close();
  EXPECT_EQ(ProcedureOf(host.window), original);
  EXPECT_EQ(ProcedureOf(other), original);
  EXPECT_FALSE(HasProperty(host.window));
}

TEST(NotifyWindow, MayBeAbsentOrBeDestroyedFirst) {
  GrabberHost host;
  std::optional<TestWindow> shortLived(std::in_place);
  for (const HWND window : {HWND{}, shortLived->Handle()}) {
    host.param.notifyWindow = window;
    ASSERT_EQ(host.Open(MakeClip(kShortTone)), S_OK);
    if (window) shortLived.reset();
    ASSERT_EQ(host.SetState(kMediaRunning), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return host.audio.Count() > 0; }));
  }
}

// Wine 8.0's file parser now and then never returns from a graph's Stop just after the end of the
// stream. Its streaming thread, back from delivering the end of the stream, checks that the graph
// still streams and then sleeps until it is woken; the Stop wakes it without taking the lock that
// the thread sleeps under, so a wake between the check and the sleep is lost, and the Stop waits
// for that thread for good. Later Wine versions take the lock before the wake. Each close here is
// such a Stop, a step in Wine's parser that tools/test runs once more after a hang. Under load this
// test hung in 3 of 1528 runs on the 32-bit build.
TEST(NotifyWindow, TwoGrabbersShareOneAndEitherMayCloseFirst) {
  GrabberHost hosts[2];
  const TestWindow& shared = hosts[0].window;
  const LONG_PTR original = ProcedureOf(shared);
  hosts[1].param.notifyWindow = shared.Handle();
  hosts[1].param.notifyMessage = GrabberHost::kEndMessage + 1;

  const auto playsToItsEnd = [&](GrabberHost& host) {
    const TestWindow::Message end = {host.param.notifyMessage, kMediaNotifyEnded, 0};
    const auto ends = [&] { return std::ranges::count(shared.Messages(), end); };
    const auto before = ends();
    return host.SetState(kMediaRunning) == S_OK && WaitUntil([&] { return ends() > before; });
  };
  // A close that hangs in Wine's parser ends the run at once, and is named.
  const auto close = [&](int which, int first) {
    const StepLimit limit("closing grabber " + std::to_string(which) + " in the round where " +
                              std::to_string(first) + " plays first",
                          kPatienceMs, HangSite::kWinesParser);
    hosts[which].grabber->Close();
  };
  for (const int first : {0, 1}) {
    SCOPED_TRACE(first);
    for (GrabberHost& host : hosts) ASSERT_EQ(host.Open(MakeClip(kShortTone)), S_OK);
    EXPECT_TRUE(playsToItsEnd(hosts[first]));
    close(first, first);
    EXPECT_TRUE(HasProperty(shared));
    EXPECT_TRUE(playsToItsEnd(hosts[1 - first]));
    close(1 - first, first);
    EXPECT_EQ(ProcedureOf(shared), original);
    EXPECT_FALSE(HasProperty(shared));
  }
  // The graphs' own message reaches the host's procedure too.
  EXPECT_THAT(shared.Messages(), testing::Contains(TestWindow::Message{2024, 0, 0}));
}

}  // namespace
