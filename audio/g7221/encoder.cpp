/*
 * Turns one frame of samples into a fixed number of 16-bit words. WriteFrame measures and writes
 * the power envelope, which settles how many bits are left for the vectors. Each region has its
 * own RegionCoder, and ControlRate quantises regions again, one at a time, until their total suits
 * that budget. The control value goes ahead of the vectors but is known only after quantising, so
 * the coders hold their vectors until then.
 */
#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>

#include "audio/g7221/bit_stream.h"
#include "audio/g7221/categorization.h"
#include "audio/g7221/g7221.h"
#include "audio/g7221/power_envelope.h"
#include "audio/g7221/tables.h"
#include "audio/g7221/transform.h"

namespace YAUDIOFILTER {
namespace g7221 {
namespace {

using Region = std::span<const int16_t, kRegionSize>;

// MeasureEnvelope's limits make the numbers fit: a first power of -6 to 24 is sent as 1 to 31, and
// a difference of -12 to 11 as symbol 0 to 23.
void WriteEnvelope(const FrameFormat& format, const PerRegion& powers, BitWriter& writer) {
  writer.Put(powers[0] + kFirstPowerBias, kFirstPowerBits);
  for (int region = 1; region < format.regions; ++region) {
    const int difference = powers[region] - powers[region - 1];
    writer.PutSymbol(kPowerCodes[region - 1], difference - kMinPowerDifference);
  }
}

// Codes one region, in whichever category the rate control tries.
class RegionCoder {
 public:
  void Load(Region region, int power, int magnitudeShift) {
    // The inverse of a larger deviation has too few bits, so a loud region is scaled down.
    constexpr int kLargestPreciseIndex = 39;
    // The power is for the true size, the coefficients are scaled up by magnitudeShift, and an
    // index step is a factor of sqrt(2), so each bit of shift counts twice. Index 43 gives an
    // excess of 2: coefficients are divided by 4 and index 39 is used.
    const int index = power + 2 * magnitudeShift + kDeviationBias;
    const int excess = std::max(0, (index - kLargestPreciseIndex) / 2);
    std::ranges::transform(region, coefficients_.begin(),
                           [excess](int16_t value) { return value >> excess; });
    deviationInverse_ = kDeviationInverse[index - 2 * excess];
  }

  // Returns by how many bits the region has grown.
  int Quantize(int categoryIndex) {
    // With bits_ still 0, the first call returns the region's whole size; later ones return a
    // change, which may be negative.
    const int bitsBefore = bits_;
    const Category& category = kCategory[categoryIndex];
    vectorCount_ = category.vectors;
    bits_ = 0;
    for (int n = 0; n < vectorCount_; ++n) {
      vectors_[n] = QuantizeVector(category, &coefficients_[n * category.dimension]);
      bits_ += vectors_[n].length;
    }
    return bits_ - bitsBefore;
  }

  void Write(BitWriter& writer) const {
    for (int n = 0; n < vectorCount_; ++n) writer.Put(vectors_[n].value, vectors_[n].length);
  }

 private:
  struct Code {
    uint32_t value;
    int length;
  };

  Code QuantizeVector(const Category& category, const int16_t* values) const {
    // Works in Q27. In category 3 (step 1, rounding 0.39) with a deviation of 32, a value of 20
    // gives 0.625 + 0.39 and so bin 1, while 19 stays in bin 0.
    const int64_t stepsPerUnit = deviationInverse_ * category.stepInverse;
    const int64_t rounding = category.deadZone << kQ12;
    int symbol = 0;
    Code signs = {};
    for (const int16_t value : std::span(values, category.dimension)) {
      const auto steps = (std::abs(value) * stepsPerUnit + rounding) >> (kQ15 + kQ12);
      const int bin = std::min<int>(static_cast<int>(steps), category.maxBin);
      // The bins are digits in base maxBin + 1, the first coefficient's the highest: bins 3 and 5
      // in category 0 make 3 * 14 + 5 = 47.
      symbol = symbol * (category.maxBin + 1) + bin;
      if (bin != 0) signs = {signs.value << 1 | (value > 0), signs.length + 1};
    }
    const PrefixCode& code = category.vectorCode;
    // The signs follow the prefix code, whose symbol tells how many there are, since a zero bin
    // has none.
    return {uint32_t{code.codes[symbol]} << signs.length | signs.value,
            code.lengths[symbol] + signs.length};
  }

  std::array<int16_t, kRegionSize> coefficients_;
  int32_t deviationInverse_ = 0;
  std::array<Code, kMaxVectors> vectors_;
  int vectorCount_ = 0;
  int bits_ = 0;
};

// Leaves the regions quantised in the finest candidate that fits, or else in the last, and returns
// its control value.
int ControlRate(const FrameFormat& format, const Categorization& candidates, int availableBits,
                std::span<RegionCoder> coders) {
  int control = format.MiddleCandidate();
  PerRegion categories = candidates.Candidate(control);
  int bits = 0;
  for (int region = 0; region < format.regions; ++region) {
    bits += coders[region].Quantize(categories[region]);
  }
  while (bits < availableBits && control > 0) {
    // balance[n] names the one region that is a category coarser in candidate n + 1 than in
    // candidate n, so no other has to be quantised again.
    const int region = candidates.balance[--control];
    bits += coders[region].Quantize(--categories[region]);
  }
  // Takes back the last step above if it went over the budget, or coarsens a middle candidate that
  // was too large.
  while (bits > availableBits && control < format.LastCandidate()) {
    const int region = candidates.balance[control++];
    bits += coders[region].Quantize(++categories[region]);
  }
  return control;
}

void WriteFrame(const FrameFormat& format, const Spectrum& spectrum, BitWriter writer) {
  const PerRegion powers = MeasureEnvelope(format, spectrum);
  WriteEnvelope(format, powers, writer);

  std::array<RegionCoder, kMaxRegions> coders;
  for (int region = 0; region < format.regions; ++region) {
    coders[region].Load(RegionOf(spectrum, region), powers[region], spectrum.magnitudeShift);
  }
  const int vectorBits = writer.BitsLeft() - format.controlBits;
  const Categorization candidates(format, powers, vectorBits);
  writer.Put(ControlRate(format, candidates, vectorBits, coders), format.controlBits);
  for (int region = 0; region < format.regions; ++region) coders[region].Write(writer);
  writer.FillWithOnes();
}

}  // namespace
}  // namespace g7221

struct G7221Encoder {
  const g7221::FrameFormat format;
  g7221::ForwardTransform transform = {};
};

G7221Encoder* G7221Enc_Create(int32_t sampleRate, int32_t bitRate) {
  // FrameFormat relies on checked parameters, so the check comes first.
  if (!G7221_CheckParams(sampleRate, bitRate)) return nullptr;
  return new (std::nothrow) G7221Encoder{{sampleRate, bitRate}};
}

// `words` needs room for a whole frame: 24000 bit/s makes 480 bits, so 30 words.
int32_t G7221Enc_Encode(G7221Encoder* encoder, const int16_t* samples, int32_t count,
                        uint16_t* words) {
  if (!encoder || !samples || !words || count != encoder->format.frameSize) return 0;
  const g7221::FrameFormat& format = encoder->format;
  g7221::WriteFrame(format, encoder->transform.Analyze(std::span(samples, count)),
                    g7221::BitWriter(std::span(words, format.Words())));
  return format.Words();
}

void G7221Enc_Destroy(G7221Encoder* encoder) { delete encoder; }

}  // namespace YAUDIOFILTER
