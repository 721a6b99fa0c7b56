// CLJR packs four pixels into 32 bits: four lumas of 5 bits, last pixel first, then 6 bits each of
// U and V.
#pragma once

#include <cstdint>

namespace YImageFilter {

struct CljrBitReader {
  const uint8_t* data;
  const uint8_t* end;
  int64_t bitPos;  // Counted from the most significant bit of data[0].
  int64_t bitCount;
};

void CljrBitReaderInit(int64_t bitCount, const uint8_t* data, CljrBitReader& reader);

// `count` is 1 to 25. Bits beyond the end read as 0.
uint32_t CljrReadBits(CljrBitReader& reader, int count);

// To planar 4:2:0 in the order Y, U, V. The rows of the source follow one another without padding,
// whatever `srcStride` says, unless it is negative. Of two rows, the lower gives the chroma.
void DecodeCljr(const uint8_t* src, int srcStride, uint8_t* const planes[3], const int strides[3],
                int width, int height);

}  // namespace YImageFilter
