#pragma once

#include <cstdint>
#include <optional>

namespace ZaMedia {

// Measures a stream's rates over windows of 15 s. For one thread.
class CBitrateCalculator {
 public:
  virtual ~CBitrateCalculator() = default;

  // Counts one frame. The first opens the window.
  void Add(uint32_t bytes);

  // False until the window is full; then gives its rates and opens the next.
  bool GetRate(uint32_t* kbps, uint32_t* fps);

  // Add, and a log line when a window is full. `format` takes kbit/s and frames per second.
  void AddAndLog(uint32_t bytes, const wchar_t* format);

 private:
  uint64_t frames_ = 0;
  uint64_t bytes_ = 0;  // A window of raw video holds more than 2^32 bits.
  std::optional<uint32_t> windowStartMs_;
};

}  // namespace ZaMedia
