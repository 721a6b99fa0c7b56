// Mono 16-bit test signals, and what to measure on them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

using Samples = std::vector<int16_t>;

Samples Tone(double hertz, uint32_t rate, uint32_t milliseconds, double amplitude = 10000);

// Syllables of a voice whose pitch glides: vowels from three formants, each after a fricative.
Samples SyntheticSpeech(uint32_t rate, uint32_t milliseconds);

double Rms(std::span<const int16_t> samples);

// The frequency of a tone, from its zero crossings; 0 for silence.
double PitchOf(std::span<const int16_t> samples, uint32_t rate);

// Of `copy`, which lags by `delay` samples, against `original`.
double SnrDb(std::span<const int16_t> original, std::span<const int16_t> copy, size_t delay = 0);

inline std::span<const uint8_t> BytesOf(std::span<const int16_t> samples) {
  return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes()};
}

Samples SamplesFrom(std::span<const uint8_t> bytes);
