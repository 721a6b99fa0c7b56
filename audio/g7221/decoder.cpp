#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>

#include "audio/g7221/bit_stream.h"
#include "audio/g7221/categorization.h"
#include "audio/g7221/g7221.h"
#include "audio/g7221/noise_source.h"
#include "audio/g7221/tables.h"
#include "audio/g7221/transform.h"
#include "audio/sample_math.h"

namespace YAUDIOFILTER {
namespace g7221 {
namespace {

using Region = std::span<int16_t, kRegionSize>;

// A region's quantiser bins, with their signs.
using Bins = std::array<int, kRegionSize>;

// None when a power is out of range.
std::optional<PerRegion> ReadEnvelope(const FrameFormat& format, BitReader& reader) {
  PerRegion powers = {reader.Get(kFirstPowerBits) - kFirstPowerBias};
  for (int region = 1; region < format.regions; ++region) {
    const int difference = reader.GetSymbol(kPowerCodes[region - 1]) + kMinPowerDifference;
    powers[region] = powers[region - 1] + difference;
    if (powers[region] < kMinPower || powers[region] > kMaxPower) return std::nullopt;
  }
  return powers;
}

// As large as leaves the coefficients and their sum room; negative for the loudest frames.
int ChooseMagnitudeShift(std::span<const int> powers) {
  constexpr int kTooLargeSum = 8;
  constexpr int kTooLargeIndex = 29;
  int sum = 0;
  for (const int power : powers) sum += kDeviation[power + kDeviationBias];
  int largest = std::ranges::max(powers) + kDeviationBias;
  int shift = kMaxMagnitudeShift;
  for (; sum >= kTooLargeSum || largest >= kTooLargeIndex; --shift) {
    sum /= 2;
    largest -= 2;
  }
  return shift;
}

Bins ReadBins(const Category& category, BitReader& reader) {
  Bins bins = {};
  for (int n = 0; n < category.vectors; ++n) {
    const std::span vector(&bins[n * category.dimension], category.dimension);
    int symbol = reader.GetSymbol(category.vectorCode);
    for (auto bin = vector.rbegin(); bin != vector.rend(); ++bin) {
      const int higherDigits = symbol * category.binsInverse >> kQ15;
      *bin = symbol - higherDigits * (category.maxBin + 1);
      symbol = higherDigits;
    }
    for (int& bin : vector) {
      if (bin != 0 && reader.GetBit() == 0) bin = -bin;
    }
  }
  return bins;
}

void Reconstruct(const Bins& bins, const Category& category, int deviation, NoiseSource& noise,
                 Region region) {
  const int noiseLevel = RoundedShift(deviation * category.noiseFill, kQ15);
  const uint32_t noiseSigns = category.noiseFill != 0 ? noise.NextSigns() : 0;
  for (int n = 0; n < kRegionSize; ++n) {
    const int bin = bins[n];
    const int level =
        bin == 0 ? noiseLevel : RoundedShift(deviation * category.centroids[std::abs(bin)], kQ12);
    const bool positive = bin == 0 ? noiseSigns >> n & 1 : bin > 0;
    region[n] = SaturateToSample(positive ? level : -level);
  }
}

bool OnlyOnesAreLeft(BitReader& reader) {
  while (reader.BitsLeft() > 0) {
    if (reader.GetBit() == 0) return false;
  }
  return true;
}

// None for a frame that no encoder would have written.
std::optional<Spectrum> ReadFrame(const FrameFormat& format, BitReader reader, NoiseSource& noise) {
  const std::optional<PerRegion> powers = ReadEnvelope(format, reader);
  if (!powers || reader.RanOut()) return std::nullopt;
  Spectrum spectrum = {.magnitudeShift =
                           ChooseMagnitudeShift(std::span(powers->data(), format.regions))};

  const int control = reader.Get(format.controlBits);
  const PerRegion categories =
      Categorization(format, *powers, reader.BitsLeft()).Candidate(control);
  for (int region = 0; region < format.regions; ++region) {
    const Category* category = &kCategory[categories[region]];
    Bins bins = ReadBins(*category, reader);
    if (reader.RanOut()) {
      category = &kCategory[kNoiseCategory];
      bins = {};
    }
    const int index = (*powers)[region] + 2 * spectrum.magnitudeShift + kDeviationBias;
    Reconstruct(bins, *category, kDeviation[std::max(index, 0)], noise,
                Region(&spectrum.coefficients[region * kRegionSize], kRegionSize));
  }

  // The encoder cuts a frame only when even the last candidate is too long.
  const bool good = reader.RanOut() ? control == format.LastCandidate() : OnlyOnesAreLeft(reader);
  return good ? std::optional(spectrum) : std::nullopt;
}

}  // namespace
}  // namespace g7221

struct G7221Decoder {
  const g7221::FrameFormat format;
  g7221::NoiseSource noise = {};
  g7221::Spectrum lastGood = {};
  g7221::InverseTransform transform = {};
};

G7221Decoder* G7221Dec_Create(int32_t sampleRate, int32_t bitRate) {
  if (!G7221_CheckParams(sampleRate, bitRate)) return nullptr;
  return new (std::nothrow) G7221Decoder{{sampleRate, bitRate}};
}

int32_t G7221Dec_Decode(G7221Decoder* decoder, const uint16_t* words, int32_t count,
                        int16_t* samples) {
  if (!decoder || !words || !samples || count != decoder->format.Words()) return 0;
  const g7221::FrameFormat& format = decoder->format;
  const auto spectrum =
      g7221::ReadFrame(format, g7221::BitReader(std::span(words, count)), decoder->noise);
  if (spectrum) decoder->lastGood = *spectrum;

  const std::span output(samples, format.frameSize);
  decoder->transform.Synthesize(decoder->lastGood, output);
  // A frame is repeated only once.
  if (!spectrum) decoder->lastGood = {};

  // The codec's output has 14 bits.
  for (int16_t& sample : output) sample &= ~3;
  return format.frameSize;
}

void G7221Dec_Destroy(G7221Decoder* decoder) { delete decoder; }

}  // namespace YAUDIOFILTER
