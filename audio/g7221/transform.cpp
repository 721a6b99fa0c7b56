#include "audio/g7221/transform.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "audio/g7221/tables.h"
#include "audio/sample_math.h"

namespace YAUDIOFILTER::g7221 {
namespace {

using Block = std::array<int32_t, kMaxFrameSize>;

// Keeps the rounding inside the inverse DCT below that of the samples.
constexpr int kGuardBits = 4;

// x * a + y * b, for factors in Q15.
int32_t Blend(int32_t x, int32_t a, int32_t y, int32_t b) {
  return static_cast<int32_t>(RoundedShift(int64_t{x} * a + int64_t{y} * b, kQ15));
}

void CoreDct(int32_t* values, int32_t* scratch) {
  std::copy_n(values, kCoreSize, scratch);
  for (int k = 0; k < kCoreSize; ++k) {
    int64_t sum = 0;
    for (int n = 0; n < kCoreSize; ++n) sum += int64_t{scratch[n]} * kCoreMatrix[k][n];
    values[k] = static_cast<int32_t>(RoundedShift(sum, kQ15));
  }
}

// With C the cosine transform of the sums of neighbours, S the sine transform of their differences
// and d = pi (k + 1/2) / 2N, the pair X[k], X[N - 1 - k] is C[k], S[k] rotated by d. A sine
// transform is the cosine transform of the reversed input, with every other sign changed.
void SplitDct(int32_t* values, int32_t* scratch, int size) {
  if (size == kCoreSize) return CoreDct(values, scratch);
  const int half = size / 2;
  int32_t* const sums = scratch;
  int32_t* const differences = scratch + half;
  for (int n = 0; n < half; ++n) {
    sums[n] = values[2 * n] + values[2 * n + 1];
    differences[half - 1 - n] = values[2 * n] - values[2 * n + 1];
  }
  SplitDct(sums, values, half);
  SplitDct(differences, values, half);
  for (int k = 0; k < half; ++k) {
    const auto [cosine, sine] = kRotations[half - kCoreSize + k];
    const int32_t sineTerm = k % 2 == 0 ? differences[k] : -differences[k];
    values[k] = Blend(sums[k], cosine, sineTerm, sine);
    values[size - 1 - k] = Blend(sineTerm, cosine, sums[k], -sine);
  }
}

const int16_t* WindowFor(int size) { return size == kMaxFrameSize ? kWindow640 : kWindow320; }

}  // namespace

int MagnitudeShiftOf(std::span<const int32_t> folded) {
  constexpr int32_t kLoudPeak = 14000;
  int32_t peak = 0;
  int32_t sum = 0;
  for (const int32_t value : folded) {
    peak = std::max(peak, std::abs(value));
    sum += std::abs(value);
  }
  if (peak >= kLoudPeak || peak == 0) return 0;
  // The shift that takes the peak into the top bit below the sign of a 16-bit value.
  const int shift = std::countl_zero(static_cast<uint16_t>(peak)) - 1;
  // A block that stays near its peak may be a tone, which gathers in few, large coefficients.
  return peak < sum / 128 ? shift - 1 : shift;
}

void DctIv(std::span<int32_t> values) {
  Block scratch;
  SplitDct(values.data(), scratch.data(), static_cast<int>(values.size()));
}

// Each frame is folded about its middle: the odd part ends this block, the even part begins the
// next. The coefficients are the DCT over the frame size, which keeps them within 16 bits.
Spectrum ForwardTransform::Analyze(std::span<const int16_t> samples) {
  const int size = static_cast<int>(samples.size());
  const int half = size / 2;
  const int16_t* const window = WindowFor(size);
  Block block;
  for (int n = 0; n < half; ++n) {
    const int early = half - 1 - n;
    const int late = half + n;
    block[n] = Blend(history_[late], window[late], history_[early], window[early]);
    block[size - 1 - n] = Blend(samples[early], window[late], samples[late], -window[early]);
  }
  std::ranges::copy(samples, history_.begin());

  const std::span folded(block.data(), size);
  Spectrum spectrum = {.magnitudeShift = MagnitudeShiftOf(folded)};
  for (int32_t& value : folded) value <<= spectrum.magnitudeShift;
  DctIv(folded);
  for (int k = 0; k < size; ++k) {
    spectrum.coefficients[k] = SaturateToSample((block[k] + (block[k] < 0 ? -half : half)) / size);
  }
  return spectrum;
}

void InverseTransform::Synthesize(const Spectrum& spectrum, std::span<int16_t> samples) {
  const int size = static_cast<int>(samples.size());
  const int half = size / 2;
  Block block;
  const std::span folded(block.data(), size);
  // Applying the DCT twice multiplies by size / 2, of which the analysis has taken out `size`.
  for (int k = 0; k < size; ++k) block[k] = 2 * spectrum.coefficients[k] << kGuardBits;
  DctIv(folded);
  for (int32_t& value : folded) value = RoundedShift(value, kGuardBits + spectrum.magnitudeShift);

  const int16_t* const window = WindowFor(size);
  for (int n = 0; n < half; ++n) {
    const int early = half - 1 - n;
    const int late = half + n;
    samples[early] = SaturateToSample(Blend(block[n], window[early], overlap_[n], window[late]));
    samples[late] = SaturateToSample(Blend(block[n], window[late], overlap_[n], -window[early]));
    overlap_[n] = block[size - 1 - n];
  }
}

}  // namespace YAUDIOFILTER::g7221
