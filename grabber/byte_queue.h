#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace ZaMedia {

// Bytes that wait for their turn, kept together at the front of a block of fixed size.
class ByteQueue {
 public:
  // Empties the queue. False when there is no memory.
  bool Allocate(uint32_t capacity) {
    block_.reset(new (std::nothrow) uint8_t[capacity]);
    capacity_ = block_ ? capacity : 0;
    fill_ = 0;
    return block_ != nullptr;
  }
  void Free() { *this = ByteQueue(); }

  uint8_t* Data() const { return block_.get(); }
  uint32_t Fill() const { return fill_; }
  uint32_t Room() const { return capacity_ - fill_; }

  // Takes what fits and returns the rest.
  std::span<const uint8_t> Append(std::span<const uint8_t> bytes) {
    const auto count = static_cast<uint32_t>(std::min<size_t>(bytes.size(), Room()));
    std::copy_n(bytes.data(), count, End());
    fill_ += count;
    return bytes.subspan(count);
  }

  // For a producer that writes into the room itself.
  uint8_t* End() const { return Data() + fill_; }
  void Grow(uint32_t count) { fill_ += std::min(count, Room()); }

  void Consume(uint32_t count) {
    fill_ -= std::min(count, fill_);
    if (fill_ != 0) std::memmove(Data(), Data() + count, fill_);
  }

 private:
  std::unique_ptr<uint8_t[]> block_;
  uint32_t capacity_ = 0;
  uint32_t fill_ = 0;
};

}  // namespace ZaMedia
