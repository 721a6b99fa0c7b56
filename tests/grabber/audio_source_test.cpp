/*
 * These tests drive the audio source with generated PCM tones and examine the encoded packets that
 * its sink records. Input goes in either through ProcessData, piece by piece, or through
 * AudioCallback, whose buffers are encoded by a worker thread, so those tests wait for packets or
 * log lines. Parameters, refused formats and the dropping of input are checked through return
 * codes and the host's log. The last test covers the sink list by itself.
 */
#include "grabber/audio_source.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/grabber/decoding.h"
#include "tests/grabber/installed_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/waiting.h"

namespace {

using namespace ZaMedia;
using testing::ElementsAre;

// For 16000 Hz, one channel and 16 bits this gives a block of 2 bytes and 32000 bytes per second.
WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits) {
  const WORD blockAlign = channels * bits / 8;
  return {WAVE_FORMAT_PCM, channels, rate, rate * blockAlign, blockAlign, bits, 0};
}

// Every channel gets the same sample. 16-bit samples are written low byte first; 8-bit ones keep
// the high byte and are unsigned, so silence is 128 and a sample of -256 becomes 127.
std::vector<uint8_t> ToneIn(const WAVEFORMATEX& format, uint32_t milliseconds) {
  std::vector<uint8_t> bytes;
  for (const int16_t sample : Tone(700, format.nSamplesPerSec, milliseconds)) {
    for (int channel = 0; channel < format.nChannels; ++channel) {
      if (format.wBitsPerSample == 16) bytes.push_back(sample & 0xFF);
      bytes.push_back((sample >> 8) + (format.wBitsPerSample == 8 ? 128 : 0));
    }
  }
  return bytes;
}

class AudioEncodeSource : public testing::Test {
 protected:
  AudioEncodeSource() { source.AddSink(&sink, 42); }

  void Feed(const std::vector<uint8_t>& pcm) {
    source.AudioCallback(nullptr, 0, pcm.data(), pcm.size());
  }
  HRESULT Set(uint32_t id, uint32_t value) { return source.SetParam(id, &value, sizeof(value)); }
  // Returns 0 when GetParam writes nothing.
  uint32_t Codec() {
    uint32_t id = 0;
    source.GetParam(AUDIOPARAM_CODEC_ID, &id, sizeof(id));
    return id;
  }

  const WAVEFORMATEX wideband = Pcm(16000, 1, 16);
  // 40 ms at 16000 Hz is 640 samples, or 1280 bytes.
  const std::vector<uint8_t> block = ToneIn(wideband, 40);
  InstalledLog log;
  YBASELIB::YEvent proceed;
  StreamRecorder sink;
  HRESULT created = E_FAIL;
  // Declared last so that it is destroyed first, while the sink, event and log that it uses still
  // exist.
  CAudioSource source{nullptr, log.Host(), &created};
};

TEST_F(AudioEncodeSource, EncodesAllOfAToneInAnyFormatAndInPiecesOfAnySize) {
  const struct {
    WAVEFORMATEX format;
    size_t pieceBytes;
  } cases[] = {
      {Pcm(16000, 1, 16), 100000},  // More than the second that the source's buffers hold.
      {Pcm(44100, 2, 16), 4096},   {Pcm(11025, 2, 8), 1001},   {Pcm(11025, 1, 16), 4096},
      {Pcm(8000, 1, 8), 8192},     {Pcm(192000, 2, 16), 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.nAvgBytesPerSec) + " bytes per second");
    ASSERT_TRUE(source.Open(&c.format));
    const std::vector<uint8_t> pcm = ToneIn(c.format, 1200);
    for (size_t at = 0; at < pcm.size(); at += c.pieceBytes) {
      ASSERT_TRUE(source.ProcessData(&pcm[at], std::min(c.pieceBytes, pcm.size() - at)));
    }
    // The sink is read straight after this without waiting, so Close must have delivered the last
    // packets.
    source.Close();

    EXPECT_NEAR(sink.AudioSeconds(), 1.2, 0.061);
    EXPECT_EQ(sink.Items().at(0).sinkParam, 42u);
    const Samples sound = DecodeAudio(sink.Items());
    // The first tenth of a second is left out, so that the start of the sound does not disturb the
    // pitch and level.
    const auto steady = std::span(sound).subspan(kPacketSampleRate / 10);
    EXPECT_NEAR(PitchOf(steady, kPacketSampleRate), 700, 5);
    EXPECT_GT(Rms(steady), 5000);
    sink.Clear();
  }
}

TEST_F(AudioEncodeSource, TakesParametersOnlyWhileOpenAndKeepsTheCodec) {
  EXPECT_EQ(Set(AUDIOPARAM_CODEC_ID, 5), E_FAIL);
  ASSERT_TRUE(source.Open(&wideband));
  // The 5 refused before opening has left no trace: the codec is still the default 7.
  EXPECT_EQ(Codec(), 7u);
  EXPECT_EQ(Set(AUDIOPARAM_CODEC_ID, 5), S_OK);
  EXPECT_EQ(Set(AUDIOPARAM_CODEC_ID, 3), E_FAIL);
  EXPECT_EQ(Set(AUDIOPARAM_ENABLE_VAD, 1), S_OK);
  EXPECT_EQ(Set(AUDIOPARAM_ENABLE_CALENERGY, 1), E_FAIL);
  EXPECT_EQ(source.SetParam(AUDIOPARAM_CODEC_ID, nullptr, 4), E_POINTER);
  EXPECT_EQ(source.GetParam(AUDIOPARAM_CODEC_ID, nullptr, 4), E_POINTER);
  source.Close();
  // A closed source reports no codec, but the 5 set earlier returns with the next Open.
  EXPECT_EQ(Codec(), 0u);
  ASSERT_TRUE(source.Open(&wideband));
  EXPECT_EQ(Codec(), 5u);
}

TEST_F(AudioEncodeSource, DropsWhatArrivesWhileItIsDisabledOrItsPoolIsFull) {
  FakeClock clock;
  // The sink holds the worker at its first packet, so buffers are not used up while the pool is
  // being filled.
  sink.afterItem = [&] { proceed.Wait(kPatienceMs); };
  ASSERT_TRUE(source.Open(&wideband));
  source.Enable(0);
  // Nine blocks are more than the pool takes, yet nothing is logged as full, so disabled input
  // never reaches it.
  for (int i = 0; i < 9; ++i) Feed(block);
  source.Enable(1);
  for (int i = 0; i < 4; ++i) Feed(block);
  EXPECT_FALSE(log->Contains(L"buffer full"));

  clock.Advance(15000);
  // With the four accepted blocks (5120 bytes) this makes 15000 bytes in 15 seconds, which is 8
  // kbps. The dropped buffer therefore counts towards the bitrate, while the disabled ones do not.
  Feed(std::vector<uint8_t>(15000 - 4 * block.size()));
  EXPECT_TRUE(log->Contains(L"<CAudioSource::AudioCallback>,buffer full.\n"));
  EXPECT_TRUE(log->Contains(L"Input Bitrate = 8 kbps,Framerate = 0 fps.\n"));
  proceed.Set();
  EXPECT_TRUE(WaitUntil([&] { return sink.Count() == 4; }));
}

// A source that takes no more buffers, here one whose worker has ended and one that is closed,
// must not flood the host's log with a line for each buffer that it drops.
TEST_F(AudioEncodeSource, SaysThatItsPoolIsFullOnceUntilItTakesABufferAgain) {
  // The chain refuses the rate, so the worker ends once a second of input is waiting.
  const WAVEFORMATEX refused = Pcm(44101, 1, 16);
  ASSERT_TRUE(source.Open(&refused));
  Feed(ToneIn(refused, 1200));
  // Feeding goes on only after the worker has left, so no buffer can be freed in between.
  ASSERT_TRUE(WaitUntil([&] { return log->Contains(L"<CAudioSource::ThreadProcEx>,leave"); }));
  for (int i = 0; i < 10; ++i) Feed(block);
  EXPECT_EQ(log->TimesLogged(L"<CAudioSource::AudioCallback>,buffer full.\n"), 1);
  source.Close();

  ASSERT_TRUE(source.Open(&wideband));
  // Taking this buffer allows the message again, so the closed source below logs its second line,
  // not ten more.
  Feed(block);
  EXPECT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
  source.Close();
  for (int i = 0; i < 10; ++i) Feed(block);
  EXPECT_EQ(log->TimesLogged(L"<CAudioSource::AudioCallback>,buffer full.\n"), 2);
}

TEST_F(AudioEncodeSource, RefusesWhatItCannotConvert) {
  WAVEFORMATEX floats = Pcm(44100, 2, 32);
  floats.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  EXPECT_FALSE(source.Open(&floats));
  EXPECT_TRUE(log->Contains(L"invalid format tag 3.\n"));
  const WAVEFORMATEX oddDepth = Pcm(44100, 2, 40);
  EXPECT_FALSE(source.Open(&oddDepth));
  // 0x200 is 512, ACMERR_NOTPOSSIBLE: the system has no conversion for 40-bit samples.
  EXPECT_TRUE(log->Contains(L"acmStreamOpen failed,mmret = 0x00000200.\n"));

  CAudioConverter converter;
  EXPECT_FALSE(converter.Open(&wideband, &floats));
  // Convert on a converter that failed to open must leave the caller's structure alone, which the
  // 9 shows.
  YAUDIOFILTER::AudioCodecFrame call = {.unSrcUsed = 9};
  EXPECT_FALSE(converter.Convert(&call));
  EXPECT_EQ(call.unSrcUsed, 9u);
}

TEST(SinkList, CallsEachSinkOnceARoundWhateverTheSinksDoMeanwhile) {
  SinkList<const char> sinks;
  const char* const names = "abcde";
  EXPECT_EQ(sinks.Add(nullptr, 0), E_POINTER);
  for (const int i : {0, 1, 2, 3}) sinks.Add(names + i, i);
  // Adding a sink twice succeeds but keeps the first parameter, so the round below shows a0 and
  // not a9.
  EXPECT_EQ(sinks.Add(names, 9), S_OK);

  std::vector<std::string> rounds(2);
  for (std::string& round : rounds) {
    sinks.ForEach([&](const char* sink, uint32_t param) {
      round += *sink + std::to_string(param);
      if (*sink == 'a') sinks.Remove(sink);
      if (*sink == 'b') sinks.Remove(names + 2);
      if (*sink == 'd') sinks.Add(names + 4, 4);
    });
  }
  // In the first round a removes itself without b being skipped, c is removed before its turn, and
  // e, added by d, has to wait. In the second round b and d repeat their calls without effect.
  EXPECT_THAT(rounds, ElementsAre("a0b1d3", "b1d3e4"));
}

}  // namespace
