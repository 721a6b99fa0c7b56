/*
 * Measures the quality and speed of the audio path on synthetic input. The G.722.1 figure compares
 * decoded speech with its source; the chain figures time whole processing chains, against the
 * length of the speech or against a bare encoder. The last one tells how much of a tone that the
 * codec rate cannot hold leaks through the resampler.
 */
#include <cmath>
#include <string>
#include <vector>

#include "audio/amrwb_codec.h"
#include "audio/resample/audio_resample.h"
#include "bench/support/measurement.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/printed_by.h"

namespace YAUDIOFILTER {
namespace {

constexpr uint32_t kInputRate = 44100;

// In blocks of 40 ms, as the grabber feeds it.
void RunChain(const TestChain& chain, const Samples& samples) {
  const uint32_t blockBytes = 2 * YAudio_Processer_GetInputFrameSize(chain.get());
  uint8_t packet[1024];
  // A tail shorter than a block is left out.
  for (auto rest = BytesOf(samples); rest.size() >= blockBytes; rest = rest.subspan(blockBytes)) {
    AudioCodecFrame frame = {rest.data(), blockBytes, 0, packet, sizeof(packet)};
    Require(YAudio_Processer_Process(chain.get(), &frame) && frame.unDstLen > 0, "a packet");
  }
}

Samples ToCodecRate(const Samples& samples) {
  YRESAMPLE::CAudioResample resampler;
  Require(resampler.Init(kInputRate, kCodecSampleRate), "a resampler");
  std::vector<uint8_t> out(resampler.OutputBytesFor(BytesOf(samples).size()));
  resampler.Stream(BytesOf(samples), out.data());
  return SamplesFrom(out);
}

MEASUREMENT(g7221_snr_db) {
  const Samples speech = SyntheticSpeech(kCodecSampleRate, 9000);
  for (const int kilobits : {32, 24, 12, 8}) {
    const Samples decoded = ThroughG7221(speech, kCodecSampleRate, kilobits * 1000);
    Report("g7221_snr_db_" + std::to_string(kilobits) + "k", SnrDb(speech, decoded, 320));
  }
}

MEASUREMENT(g7221_chain_x_realtime) {
  constexpr uint32_t kSeconds = 3;
  const Samples speech = SyntheticSpeech(kInputRate, kSeconds * 1000);
  double seconds = 0;
  PrintedBy([&] {
    const TestChain chain(kInputRate, kAudioCodecG7221_32000);
    seconds = BestSecondsFor([&] { RunChain(chain, speech); }, 100);
  });
  // Seconds of speech per second of work: 3 s handled in 0.01 s would give 300.
  Report("g7221_chain_x_realtime", kSeconds / seconds);
}

MEASUREMENT(amrwb_chain_vs_bare) {
  constexpr int kMode12650 = 2;
  const Samples speech = SyntheticSpeech(kInputRate, 600);
  // Resampled before the timing, so that the bare side is the encoder alone and the ratio shows
  // what the rest of the chain costs.
  const Samples resampled = ToCodecRate(speech);
  CAmrWbEncInstance encoder;
  const auto bare = [&] {
    uint8_t frame[64];
    // Each call takes a 20 ms frame, 320 samples at 16 kHz. The length has to be a multiple of
    // that, or the last call would read past the end: 600 ms give 9600 samples, 30 frames.
    for (size_t start = 0; start < resampled.size(); start += 320) {
      encoder.Encode(kMode12650, &resampled[start], frame, /*dtx=*/false);
    }
  };
  double ratio = 0;
  PrintedBy([&] {
    const TestChain chain(kInputRate, kAudioCodecAmrWb_12650);
    ratio = BestTimeRatio([&] { RunChain(chain, speech); }, bare, 200);
  });
  Report("amrwb_chain_vs_bare", ratio);
}

MEASUREMENT(resample_alias_db) {
  constexpr size_t kSettlingSamples = 100;
  // 12 kHz lies above half of a 16 kHz rate, so all that comes out is leakage, folded down to 4
  // kHz. A leak of a tenth of the tone's level reads as -20 dB.
  const Samples tone = Tone(12000, kInputRate, 1000, 32767);
  const Samples alias = ToCodecRate(tone);
  Report("resample_alias_db",
         20 * std::log10(Rms(std::span(alias).subspan(kSettlingSamples)) / Rms(tone)));
}

}  // namespace
}  // namespace YAUDIOFILTER
