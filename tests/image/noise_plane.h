#pragma once

#include <cstdint>
#include <random>

#include "tests/support/guarded_buffer.h"

// Noise that ends with the last pixel of the last row, and lies against a no-access page.
class NoisePlane {
 public:
  NoisePlane(int rowBytes, int rows, int padding, bool flipped, GuardedBuffer::Guard guard,
             std::minstd_rand& random)
      : stride(flipped ? -(rowBytes + padding) : rowBytes + padding),
        memory(rows > 0 ? (rows - 1) * (rowBytes + padding) + rowBytes : 0, guard),
        top(memory.data() + (flipped && rows > 0 ? (rows - 1) * -stride : 0)) {
    // Half of the samples are extreme, to provoke every overflow.
    for (uint8_t& sample : memory) {
      const uint32_t noise = random() >> 8;
      sample = noise & 0x100 ? static_cast<uint8_t>(noise) : (noise & 1) * 255;
    }
  }

  uint8_t* operator[](int row) const { return top + row * stride; }

  const int stride;
  GuardedBuffer memory;
  uint8_t* const top;
};
