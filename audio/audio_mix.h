// Sums of signed samples. The limits are symmetric: the most negative value is never produced.
#pragma once

#include <cstdint>

namespace YAUDIOFILTER {

void AudioMix_Add16(const int16_t* a, const int16_t* b, int16_t* dst, int32_t count);
void AudioMix_AddInPlace16(int16_t* dst, const int16_t* src, int32_t count);
void AudioMix_AddInPlace8(int8_t* dst, const int8_t* src, int32_t count);

}  // namespace YAUDIOFILTER
