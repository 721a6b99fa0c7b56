/*
 * Arithmetic on 16-bit PCM: narrowing a wider result to a sample, dividing by a power of two, and
 * viewing raw bytes as samples.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace YAUDIOFILTER {

constexpr uint32_t kSampleBytes = sizeof(int16_t);

template <typename Integer>
constexpr int16_t SaturateToSample(Integer value) {
  return static_cast<int16_t>(std::clamp<Integer>(value, INT16_MIN, INT16_MAX));
}

// value / 2^bits, rounded to the nearest. Negative `bits` multiply.
template <typename Integer>
constexpr Integer RoundedShift(Integer value, int bits) {
  // Adding half the divisor first sends ties upwards: with one bit, 5 becomes 3 and -5 becomes -2.
  return bits > 0 ? (value + (Integer{1} << (bits - 1))) >> bits : value << -bits;
}

inline int16_t* AsSamples(uint8_t* bytes) { return reinterpret_cast<int16_t*>(bytes); }
inline const int16_t* AsSamples(const uint8_t* bytes) {
  return reinterpret_cast<const int16_t*>(bytes);
}

}  // namespace YAUDIOFILTER
