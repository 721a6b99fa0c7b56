#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Zeroed bytes that touch a no-access page, so that one byte too far faults.
class GuardedBuffer {
 public:
  // The side that touches its page. Only Guard::kBefore makes the data aligned.
  enum class Guard { kAfter, kBefore };

  explicit GuardedBuffer(size_t size, Guard guard = Guard::kAfter);
  explicit GuardedBuffer(std::span<const uint8_t> contents, Guard guard = Guard::kAfter);
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
  ~GuardedBuffer();

  void MakeReadOnly();

  uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }
  uint8_t* begin() const { return data_; }
  uint8_t* end() const { return data_ + size_; }
  std::vector<uint8_t> Bytes() const { return {begin(), end()}; }

 private:
  uint8_t* region_;
  uint8_t* data_;
  uint32_t size_;
};

// Writes a byte onto a no-access page: a processor fault, as a driver's or a codec's would be,
// which no C++ handler sees. Nothing on the caller's stack may need its destructor then.
void WriteToNoAccessPage();
