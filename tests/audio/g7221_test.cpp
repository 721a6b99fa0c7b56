#include "audio/g7221/g7221.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

#include "audio/g7221/bit_stream.h"
#include "audio/g7221/categorization.h"
#include "audio/g7221/generator/table_generator.h"
#include "audio/g7221/tables.h"
#include "audio/g7221/transform.h"
#include "audio/sample_math.h"
#include "platform/owned.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"

namespace YAUDIOFILTER::g7221 {
namespace {

using testing::Each;
using Encoder = Owned<G7221Encoder*, G7221Enc_Destroy>;
using Decoder = Owned<G7221Decoder*, G7221Dec_Destroy>;
using Frame = std::vector<uint16_t>;

Samples Noise(size_t count, int amplitude) {
  std::mt19937 random;
  Samples noise(count);
  for (int16_t& sample : noise) sample = static_cast<int>(random() % (2 * amplitude)) - amplitude;
  return noise;
}

int SymbolsOf(const Category& category) {
  return std::lround(std::pow(category.maxBin + 1, category.dimension));
}

// At 16 kHz.
std::vector<Frame> EncodeFrames(const Samples& samples, int bitRate) {
  const Encoder encoder(G7221Enc_Create(16000, bitRate));
  std::vector<Frame> frames(samples.size() / 320, Frame(bitRate / 800));
  for (size_t n = 0; n < frames.size(); ++n) {
    G7221Enc_Encode(encoder.get(), &samples[n * 320], 320, frames[n].data());
  }
  return frames;
}

std::vector<Samples> DecodeFrames(const std::vector<Frame>& frames) {
  const Decoder decoder(G7221Dec_Create(16000, frames[0].size() * 800));
  std::vector<Samples> decoded;
  for (const Frame& frame : frames) {
    Samples& samples = decoded.emplace_back(320);
    EXPECT_EQ(G7221Dec_Decode(decoder.get(), frame.data(), frame.size(), samples.data()), 320);
  }
  return decoded;
}

// The start of a 16 kHz frame whose first power is 10.
void WriteEnvelope(BitWriter& writer, int powerDifference) {
  writer.Put(10 + kFirstPowerBias, kFirstPowerBits);
  for (int region = 1; region < 14; ++region) {
    writer.PutSymbol(kPowerCodes[region - 1], powerDifference - kMinPowerDifference);
  }
}

// A frame at 48000 bit/s that is sound but for its powers, or its length: the largest bins take
// several times the bits expected.
Frame OverlongFrame(int powerDifference, int control) {
  const FrameFormat format(16000, 48000);
  Frame frame(format.Words());
  BitWriter writer(frame);
  WriteEnvelope(writer, powerDifference);
  writer.Put(control, format.controlBits);
  PerRegion powers;
  for (int region = 0; region < kMaxRegions; ++region) {
    powers[region] = 10 + region * powerDifference;
  }
  const PerRegion categories = Categorization(format, powers, writer.BitsLeft()).Candidate(control);
  for (int region = 0; region < format.regions; ++region) {
    const Category& category = kCategory[categories[region]];
    for (int n = 0; n < category.vectors; ++n) {
      writer.PutSymbol(category.vectorCode, SymbolsOf(category) - 1);
      writer.Put(0, category.dimension);
    }
  }
  EXPECT_LT(writer.BitsLeft(), 0);
  return frame;
}

TEST(G7221Tables, TheCheckedInFileIsWhatTheGeneratorWrites) {
  EXPECT_TRUE(LoadText(ProductPath(L"../tests/g7221_tables.txt")) == GenerateTables())
      << "see audio/g7221/generator/main.cpp";
}

TEST(G7221Tables, EveryCodeIsCompleteAndItsTreeDecodesIt) {
  std::vector<std::pair<PrefixCode, int>> codes;
  for (const PrefixCode& code : kPowerCodes) codes.emplace_back(code, kPowerSymbols);
  for (const Category& category : std::span(kCategory, kNoiseCategory)) {
    const int bins = category.maxBin + 1;
    const int symbols = SymbolsOf(category);
    codes.emplace_back(category.vectorCode, symbols);
    for (int n = 0; n < symbols; ++n) ASSERT_EQ(n * category.binsInverse >> kQ15, n / bins);
  }
  for (const auto& [code, symbols] : codes) {
    int kraftSum = 0;
    for (int symbol = 0; symbol < symbols; ++symbol) {
      const uint16_t word[] = {
          static_cast<uint16_t>(code.codes[symbol] << (16 - code.lengths[symbol]))};
      BitReader reader(word);
      ASSERT_EQ(reader.GetSymbol(code), symbol);
      kraftSum += 1 << reader.BitsLeft();
    }
    EXPECT_EQ(kraftSum, 1 << 16);
  }
}

TEST(G7221Transform, TheFastDctIsTheDct) {
  for (const int size : {320, 640}) {
    const Samples input = Noise(size, 32767);
    std::vector<int32_t> fast(input.begin(), input.end());
    DctIv(fast);
    for (int k = 0; k < size; k += 7) {
      double exact = 0;
      for (int n = 0; n < size; ++n) {
        exact += input[n] * std::cos(std::numbers::pi * (n + 0.5) * (k + 0.5) / size);
      }
      // The values are about 300000.
      ASSERT_NEAR(fast[k], exact, 60) << size << " " << k;
    }
  }
}

TEST(G7221Transform, SynthesisUndoesAnalysisAtAnyLevel) {
  for (const size_t size : {320, 640}) {
    for (const int amplitude : {200, 5000, 32767}) {
      const Samples input = Noise(5 * size, amplitude);
      Samples output(input.size());
      ForwardTransform forward;
      InverseTransform inverse;
      for (size_t start = 0; start < input.size(); start += size) {
        inverse.Synthesize(forward.Analyze({&input[start], size}), {&output[start], size});
      }
      EXPECT_GT(SnrDb(input, output, size), 47) << size << " " << amplitude;
    }
  }
}

TEST(G7221Categorization, CandidatesBracketTheBitsAndFavourStrongRegions) {
  const FrameFormat format(16000, 24000);
  const PerRegion powers = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0, 0, 0};
  const auto expectedBits = [&](int vectorBits, int control) {
    const PerRegion categories = Categorization(format, powers, vectorBits).Candidate(control);
    EXPECT_TRUE(std::is_sorted(categories.begin(), categories.begin() + format.regions));
    int bits = 0;
    for (int region = 0; region < format.regions; ++region) {
      bits += kCategory[categories.at(region)].expectedBits;
    }
    return bits;
  };
  EXPECT_GT(expectedBits(300, 0), 300);
  EXPECT_NEAR(expectedBits(300, 4), 280, 20);
  EXPECT_NEAR(expectedBits(320 + 160, 4), 320 + 100 - 20, 20);
  // At either end all sixteen lie to one side.
  EXPECT_EQ(expectedBits(-50, 15), 0);
  EXPECT_GT(expectedBits(-50, 14), 0);
  EXPECT_EQ(expectedBits(5000, 0), 14 * 52);
  EXPECT_LT(expectedBits(5000, 1), 14 * 52);
}

TEST(G7221, RefusesOtherRatesAndCountsWithoutWriting) {
  for (const auto& [rate, bitRate] :
       {std::pair{16000, 32100}, {16000, 7200}, {16000, 48800}, {8000, 24000}}) {
    EXPECT_FALSE(G7221_CheckParams(rate, bitRate));
    EXPECT_EQ(G7221Enc_Create(rate, bitRate), nullptr);
    EXPECT_EQ(G7221Dec_Create(rate, bitRate), nullptr);
  }
  const Encoder encoder(G7221Enc_Create(16000, 24000));
  const Decoder decoder(G7221Dec_Create(16000, 24000));
  Samples samples(320, 7);
  Frame words(30, 7);
  EXPECT_EQ(G7221Enc_Encode(encoder.get(), samples.data(), 319, words.data()), 0);
  EXPECT_EQ(G7221Enc_Encode(nullptr, samples.data(), 320, words.data()), 0);
  EXPECT_EQ(G7221Dec_Decode(decoder.get(), words.data(), 29, samples.data()), 0);
  EXPECT_EQ(G7221Dec_Decode(nullptr, words.data(), 30, samples.data()), 0);
  EXPECT_THAT(samples, Each(7));
  EXPECT_THAT(words, Each(7));
  EXPECT_EQ(G7221Enc_Encode(encoder.get(), samples.data(), 320, words.data()), 30);
}

TEST(G7221, SpeechGetsBetterWithTheBitRateInBothModes) {
  for (const int rate : {16000, 32000}) {
    const Samples speech = SyntheticSpeech(rate, 1500);
    double lastSnr = 8;
    for (const int bitRate : {8000, 12000, 24000}) {
      const Samples decoded = ThroughG7221(speech, rate, bitRate);
      const double snr = SnrDb(speech, decoded, rate / 50);
      EXPECT_GT(snr, lastSnr) << rate << " " << bitRate;
      lastSnr = snr;
      EXPECT_TRUE(std::ranges::all_of(decoded, [](int sample) { return sample % 4 == 0; }));
    }
    EXPECT_GT(lastSnr, 19) << rate;
  }
}

TEST(G7221, KeepsItsBandAtAnyLevelAndNothingAbove) {
  for (const int rate : {16000, 32000}) {
    const double bandEdge = rate * 7.0 / 16;
    for (const double amplitude : {200, 5000, 32767}) {
      for (const double hertz : {60.0, 437.0, bandEdge - 190}) {
        const Samples tone = Tone(hertz, rate, 200, amplitude);
        EXPECT_GT(SnrDb(tone, ThroughG7221(tone, rate, 48000), rate / 50), 17)
            << rate << " " << amplitude << " " << hertz;
      }
    }
    const Samples above = ThroughG7221(Tone(bandEdge + 500, rate, 200), rate, 48000);
    EXPECT_LT(Rms(std::span(above).last(rate / 10)), 50);
    EXPECT_THAT(ThroughG7221(Samples(rate / 10), rate, 24000), Each(0));
  }
}

TEST(G7221, NoiseKeepsItsLevelWhereThereAreNoBitsForIt) {
  const Samples noise = Noise(8000, 10000);
  const Samples decoded = ThroughG7221(noise, 16000, 8000);
  EXPECT_NEAR(Rms(decoded) / Rms(noise), 0.7, 0.15);
  EXPECT_NEAR(std::accumulate(decoded.begin(), decoded.end(), 0.0) / decoded.size(), 0, 200);
}

// Frames that are cut, or whose powers jump, must pass the decoder's checks too.
TEST(G7221, NoFrameOfTheEncoderIsTakenForBroken) {
  Samples hard = Noise(3200, 32767);
  for (int n = 0; n < 3200; ++n) hard.push_back(n / 3 % 2 ? INT16_MAX : INT16_MIN);
  hard.insert(hard.end(), 960, INT16_MIN);
  for (int n = 0; n < 3200; ++n) hard.push_back(n % 301 == 0 ? INT16_MAX : 0);
  for (const int bitRate : {8000, 8800, 16000, 32000, 48000}) {
    for (const Frame& frame : EncodeFrames(hard, bitRate)) {
      // A new decoder would conceal it with silence.
      ASSERT_GT(Rms(DecodeFrames({frame, frame})[1]), 50) << bitRate;
    }
  }
}

TEST(G7221, RepeatsTheLastGoodFrameOnceAndThenIsSilent) {
  // Without noise fill, decoding a frame again gives the same coefficients.
  const std::vector<Frame> good = EncodeFrames(Tone(437, 16000, 60), 48000);
  Frame zeroInPadding = good[2];
  ASSERT_EQ(zeroInPadding.back(), 0xFFFF);
  zeroInPadding.back() = 0xFFEF;
  const std::vector<Samples> repeated = DecodeFrames({good[0], good[1], good[1]});

  for (const Frame& bad :
       {zeroInPadding, OverlongFrame(2, 15), OverlongFrame(-2, 15), OverlongFrame(0, 14)}) {
    const std::vector<Samples> concealed =
        DecodeFrames({good[0], good[1], bad, bad, bad, good[1], good[2]});
    EXPECT_EQ(concealed[2], repeated[2]);
    EXPECT_THAT(concealed[4], Each(0));
    EXPECT_EQ(concealed[6], DecodeFrames(good)[2]);
  }
}

TEST(G7221, TheLastCandidateMayRunOutOfBits) {
  EXPECT_GT(Rms(DecodeFrames({OverlongFrame(0, 15)})[0]), 100);
}

TEST(G7221, RandomFramesStayWithinTheirBuffers) {
  std::mt19937 random;
  for (const auto& [rate, bitRate] :
       {std::pair{16000, 8000}, {16000, 48000}, {32000, 8000}, {32000, 48000}}) {
    const Decoder decoder(G7221Dec_Create(rate, bitRate));
    const GuardedBuffer frame(bitRate / 400);
    const GuardedBuffer out(rate / 50 * kSampleBytes);
    for (int round = 0; round < 500; ++round) {
      for (uint8_t& byte : frame) byte = random();
      ASSERT_EQ(G7221Dec_Decode(decoder.get(), reinterpret_cast<uint16_t*>(frame.data()),
                                frame.size() / 2, AsSamples(out.data())),
                rate / 50);
    }
  }
}

}  // namespace
}  // namespace YAUDIOFILTER::g7221
