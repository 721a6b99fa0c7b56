#pragma once

#include <cstdint>
#include <span>

#include "audio/g7221/tables.h"

namespace YAUDIOFILTER::g7221 {

// Writes one frame. What does not fit is cut.
class BitWriter {
 public:
  explicit BitWriter(std::span<uint16_t> words) : words_(words) {}

  // `value` has no bits beyond its `length`, which is at most 32.
  void Put(uint32_t value, int length) {
    pending_ = pending_ << length | value;
    pendingBits_ += length;
    while (pendingBits_ >= kWordBits) {
      pendingBits_ -= kWordBits;
      if (word_ < Words()) words_[word_] = static_cast<uint16_t>(pending_ >> pendingBits_);
      ++word_;
    }
  }

  void PutSymbol(const PrefixCode& code, int symbol) {
    Put(code.codes[symbol], code.lengths[symbol]);
  }

  // Negative once something was cut.
  int BitsLeft() const { return (Words() - word_) * kWordBits - pendingBits_; }

  void FillWithOnes() {
    while (word_ < Words()) Put(UINT16_MAX, kWordBits);
  }

 private:
  int Words() const { return static_cast<int>(words_.size()); }

  const std::span<uint16_t> words_;
  int word_ = 0;
  uint64_t pending_ = 0;
  int pendingBits_ = 0;
};

// Reads one frame. Behind its end every bit is 1.
class BitReader {
 public:
  explicit BitReader(std::span<const uint16_t> words) : words_(words) {}

  int GetBit() {
    const int position = position_++;
    if (RanOut()) return 1;
    return words_[position / kWordBits] >> (kWordBits - 1 - position % kWordBits) & 1;
  }

  int Get(int length) {
    int value = 0;
    while (length-- > 0) value = value << 1 | GetBit();
    return value;
  }

  int GetSymbol(const PrefixCode& code) {
    int node = 0;
    do {
      node = code.tree[node][GetBit()];
    } while (node > 0);
    return -node;
  }

  int BitsLeft() const { return static_cast<int>(words_.size()) * kWordBits - position_; }
  bool RanOut() const { return BitsLeft() < 0; }

 private:
  const std::span<const uint16_t> words_;
  int position_ = 0;
};

}  // namespace YAUDIOFILTER::g7221
