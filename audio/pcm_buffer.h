#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>

namespace YAUDIOFILTER {

// A queue of bytes with a fixed capacity, whose contents are always contiguous.
class PcmBuffer {
 public:
  // Drops the contents. Without memory the capacity is 0.
  bool Allocate(uint32_t capacity) {
    data_.reset(new (std::nothrow) uint8_t[capacity]);
    capacity_ = data_ ? capacity : 0;
    fill_ = 0;
    return data_ != nullptr;
  }

  std::span<const uint8_t> Data() const { return {data_.get(), fill_}; }

  // A producer writes up to Room() bytes at End() and then commits them.
  uint8_t* End() { return data_.get() + fill_; }
  uint32_t Room() const { return capacity_ - fill_; }
  void Commit(uint32_t bytes) { fill_ += bytes; }

  void Consume(size_t bytes) {
    fill_ -= bytes;
    if (fill_ > 0) std::memmove(data_.get(), data_.get() + bytes, fill_);
  }
  void Clear() { fill_ = 0; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t capacity_ = 0;
  uint32_t fill_ = 0;
};

}  // namespace YAUDIOFILTER
