/*
 * Generates test signals by calculation and measures recorded or decoded ones. Speech is built in
 * floating point, a hiss and then a vowel per syllable, and is scaled to 16 bits once its loudest
 * value is known. The noise generator starts from its default seed, so the same arguments give the
 * same samples.
 */
#include "tests/support/test_sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using std::numbers::pi;

// The product is taken in 64 bits, since 48000 Hz for 100000 ms already exceeds 32. Fractions are
// dropped: 11025 Hz for 1 ms gives 11 samples.
size_t SampleCount(uint32_t rate, uint32_t milliseconds) {
  return static_cast<size_t>(uint64_t{rate} * milliseconds / 1000);
}

// Two poles, with a gain of 1 at 0 Hz.
class Resonator {
 public:
  Resonator(double hertz, double bandwidth, uint32_t rate) {
    // A positive bandwidth keeps the radius below 1, so the filter's ringing dies away; a wider
    // band makes it die faster.
    const double radius = std::exp(-pi * bandwidth / rate);
    a1_ = 2 * radius * std::cos(2 * pi * hertz / rate);
    a2_ = -radius * radius;
  }

  double Filter(double x) {
    // The factor on `x` sets the gain: once input and output are steady at the same value, the
    // three terms add up to that value.
    const double y = (1 - a1_ - a2_) * x + a1_ * y1_ + a2_ * y2_;
    y2_ = y1_;
    return y1_ = y;
  }

 private:
  double a1_;
  double a2_;
  double y1_ = 0;
  double y2_ = 0;
};

// Rises from 0 to 1 and falls again over `count` samples.
double Swell(size_t n, size_t count) { return std::sin(pi * n / count); }

void AppendFricative(std::vector<double>& speech, uint32_t rate, std::minstd_rand& random) {
  // The centre must stay below half the sample rate. At 8000 Hz it moves from 4500 to 3200.
  Resonator hiss(std::min(4500.0, rate * 0.4), 1500, rate);
  const size_t count = SampleCount(rate, 60);
  for (size_t n = 0; n < count; ++n) {
    const double noise = static_cast<double>(random()) / random.max() - 0.5;
    speech.push_back(0.04 * Swell(n, count) * hiss.Filter(noise));
  }
}

void AppendVowel(std::vector<double>& speech, uint32_t rate, size_t syllable) {
  constexpr std::array<double, 3> kVowels[] = {
      {730, 1090, 2440}, {270, 2290, 3010}, {570, 840, 2410}, {530, 1840, 2480}, {300, 870, 2240}};
  constexpr double kPitches[] = {120, 210, 150};
  const auto [first, second, third] = kVowels[syllable % std::size(kVowels)];
  Resonator formants[] = {{first, 80, rate}, {second, 100, rate}, {third, 140, rate}};
  const size_t count = SampleCount(rate, 240);
  double phase = 0;
  for (size_t n = 0; n < count; ++n) {
    // Phase counts periods and is accumulated, so the gliding pitch causes no jumps. A pitch of
    // 120 Hz falls from 132 to about 108 Hz over the vowel.
    phase += kPitches[syllable % std::size(kPitches)] * (1.1 - 0.2 * n / count) / rate;
    // A sawtooth falls by 6 dB an octave, as the glottis does when heard through the lips.
    double value = phase - std::floor(phase) - 0.5;
    for (Resonator& formant : formants) value = formant.Filter(value);
    speech.push_back(Swell(n, count) * value);
  }
}

}  // namespace

Samples Tone(double hertz, uint32_t rate, uint32_t milliseconds, double amplitude) {
  Samples tone(SampleCount(rate, milliseconds));
  for (size_t n = 0; n < tone.size(); ++n) {
    tone[n] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * pi * hertz * n / rate)));
  }
  return tone;
}

Samples SyntheticSpeech(uint32_t rate, uint32_t milliseconds) {
  constexpr double kPeak = 16000;
  const size_t count = SampleCount(rate, milliseconds);
  std::minstd_rand random;
  std::vector<double> speech;
  // Whole syllables of 300 ms are added and the surplus is cut off: 1000 ms at 8000 Hz takes four
  // syllables, 9600 samples, of which 8000 are kept. The peak is taken over all of them, so the
  // kept part may stay below kPeak.
  for (size_t syllable = 0; speech.size() < count; ++syllable) {
    AppendFricative(speech, rate, random);
    AppendVowel(speech, rate, syllable);
  }
  double peak = 0;
  for (const double value : speech) peak = std::max(peak, std::abs(value));
  Samples samples(count);
  for (size_t n = 0; n < count; ++n) samples[n] = static_cast<int16_t>(speech[n] * kPeak / peak);
  return samples;
}

double Rms(std::span<const int16_t> samples) {
  int64_t squares = 0;
  for (const int16_t sample : samples) squares += sample * sample;
  return samples.empty() ? 0 : std::sqrt(static_cast<double>(squares) / samples.size());
}

double PitchOf(std::span<const int16_t> samples, uint32_t rate) {
  // A crossing counts only after a clear trough, so that noise adds none.
  const double trough = -Rms(samples) / 2;
  std::vector<size_t> crossings;
  bool armed = false;
  for (size_t n = 0; n < samples.size(); ++n) {
    if (samples[n] < trough) armed = true;
    if (armed && samples[n] >= 0) {
      crossings.push_back(n);
      armed = false;
    }
  }
  if (crossings.size() < 2) return 0;
  // The crossings enclose one period fewer than their number: at 8000 Hz, crossings at 10, 90 and
  // 170 give 2 * 8000 / 160 = 100 Hz.
  return (crossings.size() - 1.0) * rate / (crossings.back() - crossings.front());
}

double SnrDb(std::span<const int16_t> original, std::span<const int16_t> copy, size_t delay) {
  double signal = 0;
  double noise = 0;
  // Stops at the end of the shorter side, so a tail that the delay pushes out of `copy` is not
  // counted as noise.
  for (size_t n = 0; n < original.size() && n + delay < copy.size(); ++n) {
    const double error = copy[n + delay] - original[n];
    signal += original[n] * original[n];
    noise += error * error;
  }
  return 10 * std::log10(signal / noise);
}

Samples SamplesFrom(std::span<const uint8_t> bytes) {
  const auto* first = reinterpret_cast<const int16_t*>(bytes.data());
  // Copies whole samples in the machine's byte order; an odd last byte is dropped.
  return {first, first + bytes.size() / sizeof(int16_t)};
}
