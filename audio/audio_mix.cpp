/*
 * Adds two runs of signed samples one by one, holding each sum within the sample type's range.
 */
#include "audio/audio_mix.h"

#include <algorithm>
#include <limits>

namespace YAUDIOFILTER {
namespace {

template <typename Sample>
void Add(const Sample* a, const Sample* b, Sample* dst, int32_t count) {
  constexpr int kLimit = std::numeric_limits<Sample>::max();
  for (int32_t n = 0; n < count; ++n) {
    // The operands are promoted to int, so the sum itself cannot overflow: 30000 + 10000 = 40000
    // becomes 32767, and -40000 becomes -32767.
    dst[n] = static_cast<Sample>(std::clamp(a[n] + b[n], -kLimit, kLimit));
  }
}

}  // namespace

void AudioMix_Add16(const int16_t* a, const int16_t* b, int16_t* dst, int32_t count) {
  Add(a, b, dst, count);
}

void AudioMix_AddInPlace16(int16_t* dst, const int16_t* src, int32_t count) {
  AudioMix_Add16(dst, src, dst, count);
}

void AudioMix_AddInPlace8(int8_t* dst, const int8_t* src, int32_t count) {
  Add(dst, src, dst, count);
}

}  // namespace YAUDIOFILTER
