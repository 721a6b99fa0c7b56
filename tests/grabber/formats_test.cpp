// The built DLL plays each kind of file from start to end, in real time.

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>

#include "tests/grabber/decoding.h"
#include "tests/support/clip.h"
#include "tests/support/grabber_host.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"

namespace {

// One test case. The sample width is the one expected of the decoded sound, which is why the
// compressed formats keep the default of 16.
struct Format {
  const char* name;
  Clip clip;
  int sampleBits = 16;
};

// GoogleTest finds this by its name and argument types. PrintToStringParamName makes the test's
// name from the output, so each name must be unique and consist of letters, digits and
// underscores.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// The file is named after its rate, 11025 giving 11025.wav, so two entries with the same rate
// would share a name.
Clip Wav(const char* codec, int sampleRate, int channels) {
  return {.name = std::to_wstring(sampleRate) + L".wav",
          .audioCodec = codec,
          .sampleRate = sampleRate,
          .channels = channels};
}

// All last two seconds.
const Format kFormats[] = {
    {"Mp4", {L"a.mp4", 2, "libx264", "aac"}},
    {"AviWithAChineseName", {L"\u89c6\u9891\u6d4b\u8bd5.avi", 2, "mpeg4", "libmp3lame"}},
    {"Wmv", {L"a.wmv", 2, "wmv2", "wmav2"}},
    {"WebM", {L"a.webm", 2, "libvpx", "libvorbis"}},
    {"VideoOnly", {L"only the last extension counts.mp3.avi", 2, "mjpeg", ""}},
    {"SidesThatAreNoMultiplesOfEight", {L"odd.mp4", 2, "libx264", "", 638, 478, 5}},
    {"Mp3", {L"a.MP3", 2, "", "libmp3lame"}},
    {"AudioOnlyMp4", {L"audio.mp4", 2, "", "aac"}},
    {"Wav8BitMono", Wav("pcm_u8", 11025, 1), 8},
    {"Wav8BitStereo", Wav("pcm_u8", 22050, 2), 8},
    {"Wav16kMono", Wav("pcm_s16le", 16000, 1)},
    {"Wav192kStereo", Wav("pcm_s16le", 192000, 2)},
};

// Plays one clip through the DLL, then compares what the host recorded with the clip's
// description.
class Formats : public testing::TestWithParam<Format> {
 protected:
  bool HasVideo() const { return !clip.videoCodec.empty(); }
  bool HasAudio() const { return !clip.audioCodec.empty(); }

  // 95 % of the audio, and two thirds of the frames.
  bool EnoughArrived() const {
    // The slower of clip and encoder sets the number of frames to expect. Two seconds at 25 frames
    // a second with an encoder set to 15 make 30 frames, of which 20 must arrive.
    const double frames = clip.seconds * std::min(clip.frameRate, host.Encoder().FrameRate);
    return (!HasAudio() || host.audio.AudioSeconds() >= 0.95 * clip.seconds) &&
           (!HasVideo() || host.video.Count() >= frames * 2 / 3);
  }

  // A full pool drops data, so a busy machine can spoil a run; it cannot make a bad one good.
  bool PlayUntilEnoughArrives() {
    // The clip is made once and opened anew for each run. Only a shortage of data leads to another
    // run; a failure to open or to play ends the attempts at once.
    const std::wstring path = MakeClip(clip);
    for (int run = 0; run < 10; ++run) {
      if (host.Open(path) != S_OK || !host.PlayToEnd()) return false;
      if (WaitUntil([&] { return EnoughArrived(); }, 1000)) return true;
    }
    return false;
  }

  // Expects the format that the host was told to be the clip's, and the encoded stream to show the
  // clip's seconds in order.
  void CheckVideo() {
    const BITMAPINFOHEADER& format = host.param.videoFormat;
    EXPECT_EQ(format.biWidth, clip.width);
    EXPECT_EQ(format.biHeight, clip.height);
    EXPECT_EQ(format.biBitCount, 24);
    EXPECT_NEAR(host.param.frameRate, clip.frameRate, 0.01);
    // Holds only if the raw frames add up to whole bitmaps.
    EXPECT_EQ(host.rawVideo.Bytes(), host.rawVideo.Count() * format.biSizeImage);

    std::vector<int> seconds;
    for (const auto& [width, height, i420] : DecodeVideo(host.video.Items())) {
      // The encoded picture has its sides rounded down to multiples of eight: 638 x 478 becomes
      // 632 x 472.
      ASSERT_EQ(width, clip.width / 8 * 8);
      ASSERT_EQ(height, clip.height / 8 * 8);
      EXPECT_EQ(WrongCornersI420(i420, width, height), "");
      seconds.push_back(SecondShown(i420, width, height));
    }
    // Neighbouring repeats collapse, so 0, 0, 1, 1 becomes 0, 1 however many frames were lost. A
    // step back such as 0, 1, 0 keeps three entries and fails.
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    EXPECT_THAT(seconds, testing::ElementsAre(0, 1));
  }

  // Checks the raw sound by format and amount, and the packets by pitch and loudness.
  void CheckAudio() {
    const WAVEFORMATEX& format = host.param.audioFormat;
    EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(clip.sampleRate));
    EXPECT_EQ(format.nChannels, clip.channels);
    EXPECT_EQ(format.wBitsPerSample, GetParam().sampleBits);
    EXPECT_GE(host.rawAudio.Bytes(), 0.95 * clip.seconds * format.nAvgBytesPerSec);

    const Samples sound = DecodeAudio(host.audio.Items());
    ASSERT_LT(sound.size(), 1.1 * clip.seconds * kPacketSampleRate);
    for (const int second : {0, 1}) {
      // The middle half of each second, samples 4000 to 12000 and 20000 to 28000, stays clear of
      // the change of pitch. The last one ends at 1.75 s, and EnoughArrived has asked for 1.9 s.
      const auto middle =
          std::span(sound).subspan((second + 0.25) * kPacketSampleRate, kPacketSampleRate / 2);
      EXPECT_NEAR(PitchOf(middle, kPacketSampleRate), ClipPitch(second), 10);
      EXPECT_GT(Rms(middle), 3000);
    }
  }

  const Clip& clip = GetParam().clip;
  VideoLibrary library;
  GrabberHost host;
};

// The recorders and the parameter record are still read after the release, which comes first to
// show that the module keeps no object alive.
TEST_P(Formats, ThePacketsDecodeToTheClip) {
  ASSERT_TRUE(PlayUntilEnoughArrives())
      << host.audio.AudioSeconds() << " s of audio and " << host.video.Count() << " frames";
  host.Release();
  EXPECT_FALSE(host.module->HasLiveObjects());

  EXPECT_NEAR(host.param.duration, clip.seconds, 0.15);
  EXPECT_EQ(host.param.hasVideo, HasVideo());
  EXPECT_EQ(host.param.hasAudio, HasAudio());
  // The message is expected for the names whose extension rules video out. An MP4 with sound only
  // must not cause it, nor must the name that has .mp3 before its real extension.
  EXPECT_EQ(host.hostObject->logger->Contains(L"no video by exname"),
            clip.name.ends_with(L".wav") || clip.name.ends_with(L".MP3"));
  if (HasVideo()) CheckVideo();
  if (HasAudio()) CheckAudio();
}

INSTANTIATE_TEST_SUITE_P(Grabber, Formats, testing::ValuesIn(kFormats),
                         testing::PrintToStringParamName());

}  // namespace
