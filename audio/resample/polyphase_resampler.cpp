/*
 * Converts the rate of a sample stream by L / M, with a filter prepared for each of the L output
 * positions between two inputs. The constructor finds L and M, sizes the filters by the lower of
 * the two rates and fills the bank. Process checks its counts and hands over to Stream, which
 * pushes each input into the history and convolves once for every output due before the next
 * input. History and phase persist between calls, so an object serves one stream at a time.
 */
#include "audio/resample/polyphase_resampler.h"

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "audio/resample/filter_design.h"
#include "audio/sample_math.h"

namespace YRESAMPLE {
namespace {

// Keeps phase_ + down_ below 2^29, well within int32_t.
constexpr int32_t kMaxFactor = 0xFFFFFFF;
constexpr size_t kVectorFloats = 4;

// Kaiser's figures for 80 dB: (80 - 7.95) / 14.36 and 0.1102 * (80 - 8.7).
constexpr double kKaiserLength = 5.0174094707520895;
constexpr double kKaiserBeta = 7.85726;

struct Quality {
  int32_t maxHalfLength;
  double transitionWidth;  // Relative to the cut-off.
};
constexpr Quality kQualities[] = {{64, 0.125}, {32, 0.15}, {24, 0.15}};

int32_t HalfLengthFor(const Quality& quality, double up, double cutoff) {
  // For equal rates at quality 0 this is 5.0174 / 0.0625, rounded up to 81, and the half length is
  // 41. Halving the rate would need 81, which the cap cuts to 64.
  const double upsampledLength = std::ceil(up * kKaiserLength / (cutoff * quality.transitionWidth));
  return static_cast<int32_t>(
      std::min<double>(std::ceil(upsampledLength / (2 * up)), quality.maxHalfLength));
}

}  // namespace

CPolyphaseResampler::CPolyphaseResampler(double ratio, int32_t quality) {
  // The negated test catches NaN as well.
  if (!(ratio > 0)) ratio = 1;
  // Beyond these, one factor would be 0.
  ratio = std::clamp<double>(ratio, 1.0 / kMaxFactor, kMaxFactor);
  const Fraction fraction = ApproximateRatio(ratio, kMaxFactor, kMaxFactor, 0);
  up_ = fraction.numerator;
  down_ = fraction.denominator;

  // In cycles per input sample, half the lower rate: 1/2 when raising the rate, 1/6 from 48000 to
  // 16000 Hz. Anything higher would alias in the output.
  const double cutoff = std::min(ratio, 1.0) / 2;
  halfLength_ = HalfLengthFor(kQualities[std::clamp(quality, 0, 2)], up_, cutoff);
  const size_t taps = 2 * halfLength_ + 1;
  // A half length of 32 has 65 taps, padded to 68, and a ring of 128 samples. The ring is a power
  // of two for the mask and never shorter than the padded filter.
  tapsPerPhase_ = (taps + kVectorFloats - 1) / kVectorFloats * kVectorFloats;
  mask_ = std::bit_ceil(taps) - 1;
  history_.resize(2 * (mask_ + 1));
  DesignBank(cutoff);
}

void CPolyphaseResampler::DesignBank(double cutoff) {
  // Tested in 64 bits, as the product could wrap in a narrower size_t.
  if (uint64_t{tapsPerPhase_} * up_ > bank_.max_size()) throw std::bad_alloc();
  bank_.resize(tapsPerPhase_ * up_);
  // Only phase 0 reaches k = halfLength_ within the window.
  const KaiserWindow window(kKaiserBeta);
  for (int32_t phase = 0; phase < up_; ++phase) {
    float* const centre = &bank_[phase * tapsPerPhase_ + halfLength_];
    for (int32_t k = -halfLength_; k <= halfLength_; ++k) {
      // The distance, in input samples, between the output and the input under tap k.
      const double x = static_cast<double>(phase) / up_ + k;
      centre[k] = static_cast<float>(2 * cutoff * Sinc(2 * cutoff * x) * window(x / halfLength_));
    }
  }
}

void CPolyphaseResampler::GetUpDown(int32_t* up, int32_t* down) const {
  *up = up_;
  *down = down_;
}

int32_t CPolyphaseResampler::Process(const int16_t* in, int32_t inCount, int16_t* out,
                                     int32_t outCount) {
  if (inCount < 0 || int64_t{down_} * outCount != int64_t{up_} * inCount) return 0;
  return static_cast<int32_t>(Stream(std::span(in, inCount), out));
}

uint32_t CPolyphaseResampler::Stream(std::span<const int16_t> in, int16_t* out) {
  uint32_t count = 0;
  for (const int16_t sample : in) {
    Push(sample);
    // With L / M = 2 / 3 from phase 0, the first input gives an output and leaves phase 1, the
    // second gives another and leaves 2, and the third gives none and leaves 0.
    for (; phase_ < up_; phase_ += down_) out[count++] = Convolve(phase_);
    phase_ -= up_;
  }
  return count;
}

uint64_t CPolyphaseResampler::OutputCountFor(uint32_t inCount) const {
  // Rounds (inCount * L - phase_) / M up. Between calls phase_ is at most M - 1, so the bracket is
  // never negative.
  return (uint64_t{inCount} * up_ + (down_ - 1 - phase_)) / down_;
}

void CPolyphaseResampler::Push(int16_t sample) {
  position_ = (position_ - 1) & mask_;
  history_[position_] = history_[position_ + mask_ + 1] = sample;
}

int16_t CPolyphaseResampler::Convolve(int32_t phase) const {
  const float* const samples = &history_[position_];
  const float* const taps = &bank_[phase * tapsPerPhase_];
  __m128 sum = _mm_setzero_ps();
  for (size_t n = 0; n < tapsPerPhase_; n += kVectorFloats) {
    // The loads are unaligned because position_ can be any index.
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(samples + n), _mm_loadu_ps(taps + n)));
  }
  // Adds the upper two partial sums to the lower two, then the second lane to the first.
  sum = _mm_add_ps(sum, _mm_movehl_ps(sum, sum));
  sum = _mm_add_ss(sum, _mm_shuffle_ps(sum, sum, 1));
  return YAUDIOFILTER::SaturateToSample(_mm_cvtss_si32(sum));
}

}  // namespace YRESAMPLE
