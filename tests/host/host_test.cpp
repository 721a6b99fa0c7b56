// kzhost and the example host, run as a user runs them.

#include <gmock/gmock.h>

#include <string>

#include "frame/base/module_file.h"
#include "kzmedia/audio_packet.h"
#include "tests/support/child_program.h"
#include "tests/support/files.h"
#include "tests/support/native_shell.h"
#include "tests/support/waiting.h"

namespace {

using testing::HasSubstr;

// `site` is kWinesParser for a run that plays a file to its end, and so stops a graph of the
// system's parser just after the end of the stream.
ChildOutcome RunHost(const std::wstring& arguments, HangSite site = HangSite::kUnknown) {
  return RunProgram(ProductPath(L"kzhost.exe"), arguments, site);
}

// Such as "h264,160,120\n".
std::string Probe(const std::string& file, const std::string& fields) {
  // The name goes into the shell command without quotes, so it must not contain spaces.
  return RunInShell("ffprobe -v error -of csv=p=0 -show_entries stream=" + fields + " " + file);
}

// The clips are made once and shared by the tests, which therefore must not change them. The name
// of the video is not ASCII, so each run that plays it also takes such a name through the command
// line and, where it saves, into the names of its output.
class HostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One command writes two files: three seconds of picture and tone, then one second of the tone
    // alone. Silence from ffmpeg means success.
    ASSERT_EQ(RunFfmpeg("-f lavfi -i testsrc2=s=384x96:r=10:d=3 -f lavfi -i sine=r=16000:d=3 "
                        "-pix_fmt yuv420p 片段.mp4 -map 1 -t 1 tone.wav"),
              "");
  }
};

TEST_F(HostTest, ListsTheModule) {
  const ChildOutcome outcome = RunHost(L"--list");
  EXPECT_EQ(outcome.code, 0u);
  EXPECT_EQ(outcome.output,
            "version    0x01000001\n"
            "component  YMediaGraber {987C257D-0157-4923-9B68-3C7C1864AB5F}\n");
}

TEST_F(HostTest, TheDefaultsSaveStreamsThatFfmpegPlays) {
  const ChildOutcome outcome = RunHost(L"片段.mp4 --log", HangSite::kWinesParser);
  ASSERT_EQ(outcome.code, 0u) << outcome.output;
  EXPECT_THAT(outcome.output, HasSubstr("KzMedia: Closed media file.\n"));
  EXPECT_THAT(outcome.output, HasSubstr("-> out/片段-video.ivf\n"));
  EXPECT_EQ(Probe("out/片段-video.ivf", "codec_name,width,height"), "h264,384,96\n");
  EXPECT_EQ(Probe("out/片段-audio.awb", "codec_name"), "amr_wb\n");
  // Decodes both streams completely and discards the result, so a damaged packet would show up as
  // error text.
  EXPECT_EQ(RunFfmpeg("-i out/片段-video.ivf -i out/片段-audio.awb -vsync drop -f null -"), "");
}

TEST_F(HostTest, OptionsReachTheEncoders) {
  const ChildOutcome outcome =
      RunHost(L"片段.mp4 --video mpeg4 --audio g7221-8 --resize --start 1.5 --out a/b",
              HangSite::kWinesParser);
  ASSERT_EQ(outcome.code, 0u) << outcome.output;
  // 384x96 is reduced to a width of 320, and 96 * 320 / 384 gives 80 lines.
  EXPECT_EQ(Probe("a/b/片段-video.ivf", "codec_name,width,height"), "mpeg4,320,80\n");

  constexpr size_t kBytesPerMs = 1;
  const std::vector<uint8_t> packets = LoadFile(L"a/b/片段-audio.packets");
  size_t offset = 0;
  int milliseconds = 0;
  // Walks from header to header: one that says 20 ms is followed by 20 bytes. The loop ends when
  // less than a header is left, and the comparison after it catches a cut-off packet or stray
  // bytes at the end.
  while (offset + AudioPacketHeader::kSize <= packets.size()) {
    const auto header = AudioPacketHeader::Read(&packets[offset]);
    ASSERT_EQ(header.codecId, kAudioCodecG7221_8000);
    offset += AudioPacketHeader::kSize + header.durationMs * kBytesPerMs;
    milliseconds += header.durationMs;
  }
  EXPECT_EQ(offset, packets.size());
  EXPECT_GT(milliseconds, 0);
  // Starting at 1.5 leaves about 1500 ms of the three seconds; had --start been ignored, the sum
  // would be near 3000.
  EXPECT_LT(milliseconds, 2000);
}

TEST_F(HostTest, AFailureGivesOneClearLine) {
  // The directory takes the name of the audio file that the run with --out taken wants to write,
  // so opening that file must fail.
  ASSERT_EQ(RunInShell("echo text >text.mp4 && mkdir -p taken/tone-audio.awb"), "");
  // The last two find the error once the file has played to its end.
  const struct {
    std::wstring arguments;
    std::string line;
    HangSite site = HangSite::kUnknown;
  } cases[] = {
      {L"missing.mp4", "error: no such file: missing.mp4"},
      {L"text.mp4", "error: cannot play text.mp4"},
      {L"tone.wav --fps fast", "error: --fps takes a number"},
      {L"tone.wav --start 9", "error: --start is past the end"},
      {L"tone.wav --out taken", "error: cannot write taken/tone-audio.awb", HangSite::kWinesParser},
      {L"片段.mp4 --start 2 --video wmv9", "error: the wmv9 encoder produced no packets",
       HangSite::kWinesParser},
  };
  for (const auto& [arguments, line, site] : cases) {
    const ChildOutcome outcome = RunHost(arguments, site);
    EXPECT_EQ(outcome.code, 1u) << line;
    EXPECT_THAT(outcome.output, HasSubstr(line));
  }
}

TEST_F(HostTest, TheExampleReceivesPackets) {
  // The child inherits this PATH, through which the example can find the module in the product
  // folder. The example itself is started from the folder of the test program.
  SetEnvironmentVariableW(L"PATH", ProductPath(L".").c_str());
  const ChildOutcome outcome = RunProgram(YBASELIB::ModuleFolder(nullptr) + L"example_host.exe",
                                          L"tone.wav", HangSite::kWinesParser);
  EXPECT_EQ(outcome.code, 0u);
  EXPECT_THAT(outcome.output, HasSubstr("a packet of 166 bytes"));
}

}  // namespace
