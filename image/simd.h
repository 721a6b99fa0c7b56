// The vectors of the instruction set that the including file is compiled for, so that one source
// serves SSE2, SSSE3 and AVX2. A vector is one or two lanes of 16 bytes, and no operation moves
// data between lanes: think in one lane, and let the loads and stores place the other.
//
// All of it has internal linkage, or the linker could hand AVX2 code to a caller that has none.
// Code that is built on it must stay in an unnamed namespace as well.
#pragma once

#include <immintrin.h>

#include <cstdint>

#ifdef __AVX2__
#define KZ_SIMD(operation) _mm256_##operation
#else
#define KZ_SIMD(operation) _mm_##operation
#endif

namespace YImageFilter::simd {
namespace {

using Register = decltype(KZ_SIMD(set1_epi8)(0));

constexpr int kLaneBytes = 16;
constexpr int kVectorBytes = sizeof(Register);

// The usual operators work on each element.
using Bytes [[gnu::vector_size(kVectorBytes)]] = uint8_t;
using Words [[gnu::vector_size(kVectorBytes)]] = int16_t;
using UnsignedWords [[gnu::vector_size(kVectorBytes)]] = uint16_t;
using Dwords [[gnu::vector_size(kVectorBytes)]] = int32_t;

inline __m128i LoadLane(const uint8_t* src) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
}
inline void StoreLane(uint8_t* dst, __m128i lane) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), lane);
}

// Nothing needs to be aligned. LoadLanes and StoreLanes put the lanes `distance` bytes apart.
// LoadWidened and StoreNarrowed keep each word in a byte; the latter clamps to 0 to 255.
#ifdef __AVX2__

inline Bytes LoadLanes(const uint8_t* src, int distance) {
  return Bytes(_mm256_set_m128i(LoadLane(src + distance), LoadLane(src)));
}
inline void StoreLanes(uint8_t* dst, int distance, Bytes bytes) {
  StoreLane(dst, _mm256_castsi256_si128(Register(bytes)));
  StoreLane(dst + distance, _mm256_extracti128_si256(Register(bytes), 1));
}
inline Words LoadWidened(const uint8_t* src) { return Words(_mm256_cvtepu8_epi16(LoadLane(src))); }
inline void StoreNarrowed(uint8_t* dstA, Words a, uint8_t* dstB, Words b) {
  const Register mixed = _mm256_packus_epi16(Register(a), Register(b));
  const Register sorted = _mm256_permute4x64_epi64(mixed, _MM_SHUFFLE(3, 1, 2, 0));
  StoreLane(dstA, _mm256_castsi256_si128(sorted));
  StoreLane(dstB, _mm256_extracti128_si256(sorted, 1));
}

#else

inline Bytes LoadLanes(const uint8_t* src, int /*distance*/) { return Bytes(LoadLane(src)); }
inline void StoreLanes(uint8_t* dst, int /*distance*/, Bytes bytes) {
  StoreLane(dst, Register(bytes));
}
inline Words LoadWidened(const uint8_t* src) {
  return Words(_mm_unpacklo_epi8(_mm_loadu_si64(src), _mm_setzero_si128()));
}
inline void StoreNarrowed(uint8_t* dstA, Words a, uint8_t* dstB, Words b) {
  const Register both = _mm_packus_epi16(Register(a), Register(b));
  _mm_storeu_si64(dstA, both);
  _mm_storeu_si64(dstB, _mm_unpackhi_epi64(both, both));
}

#endif

inline Bytes Load(const uint8_t* src) {
  Bytes bytes;
  __builtin_memcpy(&bytes, src, sizeof bytes);
  return bytes;
}
inline void Store(uint8_t* dst, Bytes bytes) { __builtin_memcpy(dst, &bytes, sizeof bytes); }

inline Words EvenBytes(Bytes bytes) { return Words(bytes) & 0xFF; }
inline Words OddBytes(Bytes bytes) { return Words(UnsignedWords(bytes) >> 8); }

// The elements of `a`, then those of `b`, clamped to the narrower type.
inline Bytes Narrow(Words a, Words b) {
  return Bytes(KZ_SIMD(packus_epi16)(Register(a), Register(b)));
}
inline Words Narrow(Dwords a, Dwords b) {
  return Words(KZ_SIMD(packs_epi32)(Register(a), Register(b)));
}

// What does not fit one vector, in the order of its elements.
template <class Vector>
struct Halves {
  Vector low;
  Vector high;
};

// a0, b0, a1, b1 and so on.
inline Halves<Bytes> Interleave(Bytes a, Bytes b) {
  return {Bytes(KZ_SIMD(unpacklo_epi8)(Register(a), Register(b))),
          Bytes(KZ_SIMD(unpackhi_epi8)(Register(a), Register(b)))};
}
inline Halves<Words> Interleave(Words a, Words b) {
  return {Words(KZ_SIMD(unpacklo_epi16)(Register(a), Register(b))),
          Words(KZ_SIMD(unpackhi_epi16)(Register(a), Register(b)))};
}

// The first eight bytes of `a` and of `b`, and their last eight.
inline Halves<Bytes> InterleaveHalves(Bytes a, Bytes b) {
  return {Bytes(KZ_SIMD(unpacklo_epi64)(Register(a), Register(b))),
          Bytes(KZ_SIMD(unpackhi_epi64)(Register(a), Register(b)))};
}

inline Halves<Words> Widen(Bytes bytes) {
  const auto [low, high] = Interleave(bytes, Bytes{});
  return {Words(low), Words(high)};
}

// Rounded up.
inline Bytes Average(Bytes a, Bytes b) {
  return Bytes(KZ_SIMD(avg_epu8)(Register(a), Register(b)));
}

// The compiler turns a product with a constant that it can see into a slower chain of shifts.
inline Words Times(Words words, int16_t factor) {
  Words factors = Words{} + factor;
  asm("" : "+x"(factors));
  return words * factors;
}

inline Words AddSaturated(Words a, Words b) {
  return Words(KZ_SIMD(adds_epi16)(Register(a), Register(b)));
}

// One result for each two neighbouring elements.
inline Dwords WeighPairs(Words words, int16_t evenWeight, int16_t oddWeight) {
  const Register weights = KZ_SIMD(set1_epi32)(oddWeight * 0x10000 + uint16_t(evenWeight));
  return Dwords(KZ_SIMD(madd_epi16)(Register(words), weights));
}

#ifdef __SSSE3__

// The results saturate.
inline Words WeighPairs(Bytes bytes, int8_t evenWeight, int8_t oddWeight) {
  const Register weights = KZ_SIMD(set1_epi16)(int16_t(oddWeight * 0x100 + uint8_t(evenWeight)));
  return Words(KZ_SIMD(maddubs_epi16)(Register(bytes), weights));
}

// Says for each byte of a lane where it comes from.
struct ShuffleOrder {
  static constexpr int kZero = 0x80;

  consteval explicit ShuffleOrder(auto sourceOf) {
    for (int i = 0; i < kVectorBytes; ++i) sources[i] = uint8_t(sourceOf(i % kLaneBytes));
  }

  uint8_t sources[kVectorBytes] = {};
};

inline Bytes Shuffle(Bytes bytes, const ShuffleOrder& order) {
  return Bytes(KZ_SIMD(shuffle_epi8)(Register(bytes), Register(Load(order.sources))));
}

#endif

}  // namespace
}  // namespace YImageFilter::simd
