/*
 * Checks the G.722.1 codec from its parts up to whole signals. First come the generated tables and
 * prefix codes, the transform, the power envelope and the choice of categories, each against
 * values worked out by hand or in floating point. Then encoder and decoder run together on speech,
 * tones and noise, judged by their signal-to-noise ratio or level. The last tests give the decoder
 * broken, overlong and random frames, some built bit by bit with the codec's own BitWriter and
 * Categorization. Both sample rates, 16000 and 32000 Hz, use frames of 20 ms that overlap, so
 * output lags a frame behind input and a decoder's result depends on the frame before.
 */
#include "audio/g7221/g7221.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

#include "audio/g7221/bit_stream.h"
#include "audio/g7221/categorization.h"
#include "audio/g7221/generator/table_generator.h"
#include "audio/g7221/noise_source.h"
#include "audio/g7221/power_envelope.h"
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

// The generator keeps its default seed, so each run sees the same noise, from -amplitude to
// amplitude - 1.
Samples Noise(size_t count, int amplitude) {
  std::mt19937 random;
  Samples noise(count);
  for (int16_t& sample : noise) sample = static_cast<int>(random() % (2 * amplitude)) - amplitude;
  return noise;
}

// A vector codes several bins as one symbol, each from 0 to maxBin, which makes (maxBin +
// 1)^dimension symbols. The rounding guards against a power that falls just below the whole
// number.
int SymbolsOf(const Category& category) {
  return std::lround(std::pow(category.maxBin + 1, category.dimension));
}

// One encoder serves all frames, because each frame overlaps the one before. Samples beyond the
// last whole frame are left out.
std::vector<Frame> EncodeFrames(const Samples& samples, int sampleRate, int bitRate) {
  const FrameFormat format(sampleRate, bitRate);
  const Encoder encoder(G7221Enc_Create(sampleRate, bitRate));
  std::vector<Frame> frames(samples.size() / format.frameSize, Frame(format.Words()));
  for (size_t n = 0; n < frames.size(); ++n) {
    G7221Enc_Encode(encoder.get(), &samples[n * format.frameSize], format.frameSize,
                    frames[n].data());
  }
  return frames;
}

// Takes the bit rate from the length of the first frame: 30 words * 16 bits * 50 frames are 24000
// bit/s. So the list must not be empty, and its frames must have equal length.
std::vector<Samples> DecodeFrames(const std::vector<Frame>& frames, int sampleRate) {
  const int bitRate =
      static_cast<int>(frames[0].size()) * kWordBits * FrameFormat::kFramesPerSecond;
  const FrameFormat format(sampleRate, bitRate);
  const Decoder decoder(G7221Dec_Create(sampleRate, bitRate));
  std::vector<Samples> decoded;
  for (const Frame& frame : frames) {
    Samples& samples = decoded.emplace_back(format.frameSize);
    EXPECT_EQ(G7221Dec_Decode(decoder.get(), frame.data(), frame.size(), samples.data()),
              format.frameSize);
  }
  return decoded;
}

// The bit rates that the codec takes at a sample rate.
std::vector<int> AcceptedBitRates(int sampleRate) {
  std::vector<int> bitRates;
  // One more word in each of the 50 frames of a second adds 800 bit/s, so these are the rates with
  // whole words.
  for (int bitRate = 0; bitRate <= 64000; bitRate += 800) {
    if (G7221_CheckParams(sampleRate, bitRate)) bitRates.push_back(bitRate);
  }
  return bitRates;
}

// The start of a frame whose first power is 10.
void WriteEnvelope(const FrameFormat& format, BitWriter& writer, int powerDifference) {
  // The first power is sent as a value with a bias, the others as differences from the region
  // before. Each region has its own code table, and symbol 0 stands for the smallest difference.
  writer.Put(10 + kFirstPowerBias, kFirstPowerBits);
  for (int region = 1; region < format.regions; ++region) {
    writer.PutSymbol(kPowerCodes[region - 1], powerDifference - kMinPowerDifference);
  }
}

// A frame at 48000 bit/s that is sound but for its powers, or its length: the largest bins take
// several times the bits expected.
Frame OverlongFrame(int sampleRate, int powerDifference, int control) {
  const FrameFormat format(sampleRate, 48000);
  Frame frame(format.Words());
  BitWriter writer(frame);
  WriteEnvelope(format, writer, powerDifference);
  writer.Put(control, format.controlBits);
  // The powers that the decoder will derive from the envelope. With them, and the bits left after
  // the control bits, the categories here agree with the decoder's.
  PerRegion powers;
  for (int region = 0; region < kMaxRegions; ++region) {
    powers[region] = 10 + region * powerDifference;
  }
  const PerRegion categories = Categorization(format, powers, writer.BitsLeft()).Candidate(control);
  for (int region = 0; region < format.regions; ++region) {
    const Category& category = kCategory[categories[region]];
    for (int n = 0; n < category.vectors; ++n) {
      // The last symbol has each bin at its maximum, so a sign bit follows for each dimension.
      writer.PutSymbol(category.vectorCode, SymbolsOf(category) - 1);
      writer.Put(0, category.dimension);
    }
  }
  // The writer counts on below zero when the frame is full, which proves that the frame is
  // overlong.
  EXPECT_LT(writer.BitsLeft(), 0);
  return frame;
}

TEST(G7221Tables, TheCheckedInFileIsWhatTheGeneratorWrites) {
  // Compared within EXPECT_TRUE, so a difference prints the hint below and not both texts.
  EXPECT_TRUE(LoadText(ProductPath(L"../tests/g7221_tables.txt")) == GenerateTables())
      << "see audio/g7221/generator/main.cpp";
}

TEST(G7221Tables, EveryCodeIsCompleteAndItsTreeDecodesIt) {
  std::vector<std::pair<PrefixCode, int>> codes;
  for (const PrefixCode& code : kPowerCodes) codes.emplace_back(code, kPowerSymbols);
  // The range ends before the noise category, which sends no vectors.
  for (const Category& category : std::span(kCategory, kNoiseCategory)) {
    const int bins = category.maxBin + 1;
    const int symbols = SymbolsOf(category);
    codes.emplace_back(category.vectorCode, symbols);
    // The decoder splits a symbol by multiplying with a Q15 inverse; for each symbol this must
    // equal the exact division.
    for (int n = 0; n < symbols; ++n) ASSERT_EQ(n * category.binsInverse >> kQ15, n / bins);
  }
  for (const auto& [code, symbols] : codes) {
    int kraftSum = 0;
    for (int symbol = 0; symbol < symbols; ++symbol) {
      // The code word stands at the top of the word with zeros after it, so the reader must stop
      // at its length by itself.
      const uint16_t word[] = {
          static_cast<uint16_t>(code.codes[symbol] << (16 - code.lengths[symbol]))};
      BitReader reader(word);
      ASSERT_EQ(reader.GetSymbol(code), symbol);
      // A code of length L leaves 16 - L bits and so covers 2^(16-L) of the 65536 words: length 3
      // covers 8192. If the sum is exactly 65536, no bit pattern lacks a symbol and none has two.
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
    // The exact sum is quadratic in the size, so only each seventh coefficient is compared.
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
      // The overlap delays the output by one frame, hence the size as the last argument.
      EXPECT_GT(SnrDb(input, output, size), 47) << size << " " << amplitude;
    }
  }
}

// A lone peak may be shifted a step further than a dense spectrum. 7000 alone shifts by 2, to
// 28000, but by 1 when all values have that size, since their energy adds up. Loud input is not
// shifted down, and silence gives 0.
TEST(G7221Transform, TheMagnitudeShiftNormalisesAQuietPeak) {
  struct Case {
    int32_t peak;
    bool dense;  // Every value is the peak, with alternating signs, else only the first.
    int shift;
  };
  for (const auto& [peak, dense, shift] : std::initializer_list<Case>{{14000, false, 0},
                                                                      {-20000, true, 0},
                                                                      {46000, false, 0},
                                                                      {13999, false, 1},
                                                                      {13999, true, 0},
                                                                      {7000, false, 2},
                                                                      {-7000, true, 1},
                                                                      {16, false, 10},
                                                                      {1, false, 14},
                                                                      {1, true, 13},
                                                                      {0, false, 0}}) {
    std::vector<int32_t> folded(640);
    for (size_t n = 0; n < folded.size(); ++n) {
      if (n == 0 || dense) folded[n] = n % 2 ? -peak : peak;
    }
    EXPECT_EQ(MagnitudeShiftOf(folded), shift) << peak << " " << dense;
  }
}

TEST(G7221Envelope, PowersComeFromTheSumOfSquaresInTrueSize) {
  struct Case {
    int16_t value;
    int everyNth;  // Of a region's coefficients, the first of every so many have the value.
    int magnitudeShift;
    int power;
  };
  // Rounded down: 1023^2 lies just below 2^20, 1024^2 on it; 20 * 1000^2 / 20 is 2^19.9; 20 *
  // 32767^2 saturates at 2^31 - 1, whose twentieth is 2^26.7. Equal coefficients come to sqrt(2)
  // deviations at most. A lone one is raised a step where it lies beyond category 0's largest
  // centroid, 21231 / 4096 deviations: a lone 938 or 939 gives 2^15.4, whose deviation 2^7.5 makes
  // that 938.3; a lone 1 gives 2^-4.3, whose deviation 2^-2.5 makes it 0.92.
  for (const auto& [value, everyNth, magnitudeShift, power] :
       std::initializer_list<Case>{{1023, 1, 0, 19},
                                   {-1024, 1, 0, 20},
                                   {1000, 1, 2, 19 - 4},
                                   {938, kRegionSize, 0, 15},
                                   {-939, kRegionSize, 0, 16},
                                   {939, kRegionSize, 2, 16 - 4},
                                   {1, kRegionSize, 0, -4},
                                   {32767, 1, 3, 26 - 6}}) {
    const FrameFormat format(16000, 24000);
    Spectrum spectrum = {.magnitudeShift = magnitudeShift};
    // With kRegionSize as the step, just the first coefficient of each region is set. A magnitude
    // shift of 2 means that the values stand four times too high, which is 16 times the energy, so
    // four power steps are taken off.
    for (int k = 0; k < format.frameSize; k += everyNth) spectrum.coefficients[k] = value;
    const PerRegion powers = MeasureEnvelope(format, spectrum);
    // Only the format's own regions are compared; the array has room for the larger format.
    EXPECT_THAT(std::vector(powers.begin(), powers.begin() + format.regions), Each(power))
        << value << " " << everyNth << " " << magnitudeShift;
  }
}

TEST(G7221Categorization, CandidatesBracketTheBitsAndFavourStrongRegions) {
  const FrameFormat format(16000, 24000);
  const PerRegion powers = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0, 0, 0};
  const auto expectedBits = [&](int vectorBits, int control) {
    const PerRegion categories = Categorization(format, powers, vectorBits).Candidate(control);
    // The powers fall from region to region, so the categories may only rise: a weaker region is
    // never coded more finely than a stronger one.
    EXPECT_TRUE(std::is_sorted(categories.begin(), categories.begin() + format.regions));
    int bits = 0;
    for (int region = 0; region < format.regions; ++region) {
      bits += kCategory[categories.at(region)].expectedBits;
    }
    return bits;
  };
  // Candidate 0 is the most generous and expects more than the 300 bits available; later
  // candidates expect less.
  EXPECT_GT(expectedBits(300, 0), 300);
  EXPECT_NEAR(expectedBits(300, 4), 280, 20);
  // Above 320 bits, the frame size, only five eighths count: the 160 extra bits act as 100, so 480
  // bits are treated as 420.
  EXPECT_NEAR(expectedBits(320 + 160, 4), 320 + 100 - 20, 20);
  // At either end all sixteen lie to one side.
  EXPECT_EQ(expectedBits(-50, 15), 0);
  EXPECT_GT(expectedBits(-50, 14), 0);
  // With bits to spare, all 14 regions get category 0, which expects 52 bits each.
  EXPECT_EQ(expectedBits(5000, 0), 14 * 52);
  EXPECT_LT(expectedBits(5000, 1), 14 * 52);
}

TEST(G7221, RefusesOtherRatesAndCountsWithoutWriting) {
  // 32100 is no multiple of 800, 7200 and 48800 lie outside the range, 8000 Hz is no rate of the
  // codec, and at 32000 Hz the last two rates are too low for the envelope.
  for (const auto& [rate, bitRate] : {std::pair{16000, 32100},
                                      {16000, 7200},
                                      {16000, 48800},
                                      {8000, 24000},
                                      {32000, 8000},
                                      {32000, 12000}}) {
    EXPECT_FALSE(G7221_CheckParams(rate, bitRate));
    EXPECT_EQ(G7221Enc_Create(rate, bitRate), nullptr);
    EXPECT_EQ(G7221Dec_Create(rate, bitRate), nullptr);
  }
  const Encoder encoder(G7221Enc_Create(16000, 24000));
  const Decoder decoder(G7221Dec_Create(16000, 24000));
  // Samples and words hold 7 as a marker, so a refused call that wrote anything would show.
  Samples samples(320, 7);
  Frame words(30, 7);
  EXPECT_EQ(G7221Enc_Encode(encoder.get(), samples.data(), 319, words.data()), 0);
  EXPECT_EQ(G7221Enc_Encode(nullptr, samples.data(), 320, words.data()), 0);
  EXPECT_EQ(G7221Dec_Decode(decoder.get(), words.data(), 29, samples.data()), 0);
  EXPECT_EQ(G7221Dec_Decode(nullptr, words.data(), 30, samples.data()), 0);
  EXPECT_THAT(samples, Each(7));
  EXPECT_THAT(words, Each(7));
  // The valid call returns the number of words: 24000 / 50 / 16 = 30.
  EXPECT_EQ(G7221Enc_Encode(encoder.get(), samples.data(), 320, words.data()), 30);
}

// Every frame must hold the control bits after the longest envelope, else the encoder would cut
// them. The codec table's rates are not affected.
TEST(G7221, TakesTheBitRatesWhoseFrameHoldsTheLongestEnvelope) {
  EXPECT_THAT(AcceptedBitRates(16000), testing::IsSupersetOf({8000, 12000, 24000, 32000}));
  for (const int rate : {16000, 32000}) {
    const std::vector<int> accepted = AcceptedBitRates(rate);
    ASSERT_FALSE(accepted.empty());
    EXPECT_EQ(accepted.back(), 48000);
    // As many rates as there are steps of 800 from the lowest to 48000, so there is no gap between
    // them.
    EXPECT_EQ(accepted.size(), (48000 - accepted.front()) / 800 + 1) << rate;
    const auto envelopeFits = [rate](int bitRate) {
      const FrameFormat format(rate, bitRate);
      Frame frame(format.Words());
      BitWriter writer(frame);
      writer.Put(0, kFirstPowerBits);
      for (int region = 1; region < format.regions; ++region) {
        const PrefixCode& code = kPowerCodes[region - 1];
        // Picks the symbol with the longest code in each region's table, which gives the longest
        // envelope that can be sent.
        writer.PutSymbol(
            code,
            std::ranges::max_element(code.lengths, code.lengths + kPowerSymbols) - code.lengths);
      }
      return writer.BitsLeft() >= format.controlBits;
    };
    EXPECT_TRUE(envelopeFits(accepted.front())) << rate;
    // A lowest rate of 8000 is set by the range and not by the envelope, so the rate below it
    // proves nothing there.
    if (accepted.front() > 8000) {
      EXPECT_FALSE(envelopeFits(accepted.front() - 800)) << rate;
    }
  }
}

TEST(G7221, SpeechGetsBetterWithTheBitRateInBothModes) {
  for (const auto& [rate, bitRates] : {std::pair{16000, std::array{8000, 12000, 24000}},
                                       {32000, std::array{16000, 20000, 24000}}}) {
    const Samples speech = SyntheticSpeech(rate, 1500);
    // Sets the floor for the lowest bit rate, 8 dB; after that each rate must beat the one before
    // it.
    double lastSnr = 8;
    for (const int bitRate : bitRates) {
      const Samples decoded = ThroughG7221(speech, rate, bitRate);
      const double snr = SnrDb(speech, decoded, rate / 50);
      EXPECT_GT(snr, lastSnr) << rate << " " << bitRate;
      lastSnr = snr;
      // The decoder clears the two low bits of its output, which leaves 14 significant bits.
      EXPECT_TRUE(std::ranges::all_of(decoded, [](int sample) { return sample % 4 == 0; }));
    }
    EXPECT_GT(lastSnr, 19) << rate;
  }
}

TEST(G7221, KeepsItsBandAtAnyLevelAndNothingAbove) {
  for (const int rate : {16000, 32000}) {
    // 7000 Hz at a sample rate of 16000 and 14000 Hz at 32000.
    const double bandEdge = rate * 7.0 / 16;
    for (const double amplitude : {200, 5000, 32767}) {
      for (const double hertz : {60.0, 437.0, bandEdge - 190}) {
        const Samples tone = Tone(hertz, rate, 200, amplitude);
        EXPECT_GT(SnrDb(tone, ThroughG7221(tone, rate, 48000), rate / 50), 17)
            << rate << " " << amplitude << " " << hertz;
      }
    }
    const Samples above = ThroughG7221(Tone(bandEdge + 500, rate, 200), rate, 48000);
    // Only the second half is measured, after the onset of the tone, which spreads into the band
    // below.
    EXPECT_LT(Rms(std::span(above).last(rate / 10)), 50);
    // Silence must come back as exact zeros: the noise fill must not add anything to it.
    EXPECT_THAT(ThroughG7221(Samples(rate / 10), rate, 24000), Each(0));
  }
}

TEST(G7221, NoiseKeepsItsLevelWhereThereAreNoBitsForIt) {
  const Samples noise = Noise(8000, 10000);
  const Samples decoded = ThroughG7221(noise, 16000, 8000);
  // At 8000 bit/s most coefficients are replaced by noise of the region's level, so the level is
  // compared instead of the waveform. The mean near zero shows that the signs are balanced.
  EXPECT_NEAR(Rms(decoded) / Rms(noise), 0.7, 0.15);
  EXPECT_NEAR(std::accumulate(decoded.begin(), decoded.end(), 0.0) / decoded.size(), 0, 200);
}

// The largest coefficient that a region can hold for its power is a lone one, sqrt(20) times its
// deviation, and up to sqrt(2) times more when the power sent is rounded down.
TEST(G7221, ALoneCoefficientKeepsItsLevel) {
  constexpr int kCoefficient = 3 * kRegionSize + 7;
  // A quarter of a power step, 0.75 dB. Quantised, a lone coefficient comes back within about half
  // a dB; clipped at category 0's largest bin, it would lose up to 1.7.
  const double kQuarterStep = std::pow(2, -0.125);
  for (const auto& [rate, bitRate] : {std::pair{16000, 32000}, {32000, 48000}}) {
    const size_t size = rate / 50;
    // Steps of 0.6 dB, through every place within a power step several times.
    for (int16_t value = 300; value < 15000; value = static_cast<int16_t>(value * 107 / 100)) {
      Spectrum spectrum;
      spectrum.coefficients[kCoefficient] = value;
      // The same spectrum in every frame: each whole frame of the signal has it.
      Samples input(6 * size);
      InverseTransform inverse;
      for (size_t start = 0; start < input.size(); start += size) {
        inverse.Synthesize(spectrum, {&input[start], size});
      }
      const Samples decoded = ThroughG7221(input, rate, bitRate);
      ForwardTransform forward;
      Spectrum out;
      for (size_t start = 0; start < decoded.size(); start += size) {
        // Each pass overwrites the result, so the last frame remains, when the overlaps at the
        // start have passed.
        out = forward.Analyze({&decoded[start], size});
      }
      // Takes back the shift of the analysis, so that the level compares with the unshifted value
      // put in.
      const double decodedLevel =
          std::ldexp(std::abs(out.coefficients[kCoefficient]), -out.magnitudeShift);
      EXPECT_GT(decodedLevel, value * kQuarterStep) << rate << " " << value;
    }
  }
}

// Frames that are cut, or whose powers jump, must pass the decoder's checks too.
TEST(G7221, NoFrameOfTheEncoderIsTakenForBroken) {
  for (const int rate : {16000, 32000}) {
    const int frameSize = rate / 50;
    Samples hard = Noise(10 * frameSize, 32767);
    // A full-scale square wave with a period of six samples; constant, sparse and faint signals
    // follow.
    for (int n = 0; n < 10 * frameSize; ++n) hard.push_back(n / 3 % 2 ? INT16_MAX : INT16_MIN);
    hard.insert(hard.end(), 3 * frameSize, INT16_MIN);
    // A pulse each 301 samples is less than a frame apart, so each frame has at least one, at a
    // place that moves.
    for (int n = 0; n < 10 * frameSize; ++n) hard.push_back(n % 301 == 0 ? INT16_MAX : 0);
    const Samples quiet = Noise(3 * frameSize, 12);
    hard.insert(hard.end(), quiet.begin(), quiet.end());
    // Every other region loud: the longest power differences.
    Samples comb(10 * frameSize);
    for (int hertz = 250; hertz < rate * 7 / 16; hertz += 1000) {
      // The tones are 1000 Hz apart, two regions of 500 Hz. At most 14 of them add up, to 21000,
      // so the sum stays within 16 bits.
      const Samples tone = Tone(hertz, rate, 200, 1500);
      std::ranges::transform(comb, tone, comb.begin(), std::plus());
    }
    hard.insert(hard.end(), comb.begin(), comb.end());
    for (const int bitRate : AcceptedBitRates(rate)) {
      for (const Frame& frame : EncodeFrames(hard, rate, bitRate)) {
        // A new decoder would conceal it with silence.
        ASSERT_THAT(DecodeFrames({frame, frame}, rate)[1], testing::Not(Each(0)))
            << rate << " " << bitRate;
      }
    }
  }
}

TEST(G7221, RepeatsTheLastGoodFrameOnceAndThenIsSilent) {
  for (const int rate : {16000, 32000}) {
    const int last = FrameFormat(rate, 48000).LastCandidate();
    // Without noise fill, decoding a frame again gives the same coefficients.
    const std::vector<Frame> good = EncodeFrames(Tone(437, rate, 60), rate, 48000);
    Frame zeroInPadding = good[2];
    ASSERT_EQ(zeroInPadding.back(), 0xFFFF);
    // Clears one bit in the padding, which must be all ones, so the decoder has to take the frame
    // for broken.
    zeroInPadding.back() = 0xFFEF;
    const std::vector<Samples> repeated = DecodeFrames({good[0], good[1], good[1]}, rate);

    // Besides the padding, the bad frames have powers that climb or fall by two steps a region, or
    // run out of bits with a candidate other than the last.
    for (const Frame& bad : {zeroInPadding, OverlongFrame(rate, 2, last),
                             OverlongFrame(rate, -2, last), OverlongFrame(rate, 0, last - 1)}) {
      const std::vector<Samples> concealed =
          DecodeFrames({good[0], good[1], bad, bad, bad, good[1], good[2]}, rate);
      // The first bad frame sounds as if the good one had been decoded again. The next still
      // carries the overlap of that repeat, so silence is demanded only of the third.
      EXPECT_EQ(concealed[2], repeated[2]) << rate;
      EXPECT_THAT(concealed[4], Each(0)) << rate;
      // The good frame at index 5 restores the overlap, so the one after it matches an undisturbed
      // run.
      EXPECT_EQ(concealed[6], DecodeFrames(good, rate)[2]) << rate;
    }
  }
}

TEST(G7221, TheLastCandidateMayRunOutOfBits) {
  for (const int rate : {16000, 32000}) {
    const int last = FrameFormat(rate, 48000).LastCandidate();
    // The same frame counts as broken with the last candidate but one, as tested above. Here it
    // must be decoded, and a new decoder that concealed it would give silence.
    EXPECT_GT(Rms(DecodeFrames({OverlongFrame(rate, 0, last)}, rate)[0]), 100) << rate;
  }
}

TEST(G7221, NoiseFollowsItsRecurrence) {
  NoiseSource noise;
  // Counts across the rows, which therefore must be in rising order; draws between them are passed
  // over.
  int draw = 0;
  // From seeds of 1: each draw is the first seed plus the fourth, and one more when its top bit is
  // set. Draw 32 is the first with that bit.
  for (const auto& [number, value] : {std::pair{1, 2},
                                      {2, 3},
                                      {3, 4},
                                      {4, 5},
                                      {5, 7},
                                      {6, 10},
                                      {31, 31422},
                                      {32, 43372},
                                      {33, 59866},
                                      {34, 17095},
                                      {35, 48518},
                                      {100, 12019},
                                      {200, 61796}}) {
    uint16_t drawn = 0;
    for (; draw < number; ++draw) drawn = noise.Next();
    EXPECT_EQ(drawn, value) << number;
  }
}

TEST(G7221, RandomFramesStayWithinTheirBuffers) {
  std::mt19937 random;
  for (const auto& [rate, bitRate] : {std::pair{16000, 8000},
                                      {16000, 48000},
                                      {32000, AcceptedBitRates(32000).front()},
                                      {32000, 48000}}) {
    // One decoder takes all 500 frames, so whatever state a random frame leaves behind meets the
    // next one.
    const Decoder decoder(G7221Dec_Create(rate, bitRate));
    // The size in bytes: 50 frames a second of 8 bits each, so 120 bytes at 48000 bit/s. The
    // decoder is told words, half of that.
    const GuardedBuffer frame(bitRate / 400);
    const GuardedBuffer out(rate / 50 * kSampleBytes);
    for (int round = 0; round < 500; ++round) {
      for (uint8_t& byte : frame) byte = random();
      // Broken frames are concealed, so the result is a full frame whatever the bytes are.
      ASSERT_EQ(G7221Dec_Decode(decoder.get(), reinterpret_cast<uint16_t*>(frame.data()),
                                frame.size() / 2, AsSamples(out.data())),
                rate / 50);
    }
  }
}

}  // namespace
}  // namespace YAUDIOFILTER::g7221
