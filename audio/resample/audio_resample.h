#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "audio/resample/polyphase_resampler.h"

namespace YRESAMPLE {

// Converts the rate of 16-bit mono PCM. Every length is in bytes.
class CAudioResample {
 public:
  static constexpr uint32_t kMaxBlockBytes = 8192;

  virtual ~CAudioResample() = default;

  // False for a rate of 0 or without memory.
  bool Init(uint32_t inputRate, uint32_t outputRate);
  void Release();

  // The output rate over the input rate, L / M.
  double GetRatio() const { return static_cast<double>(up_) / down_; }
  void GetUpDown(int32_t* up, int32_t* down) const;

  // `outputBytes` over the ratio, truncated.
  uint32_t InputBytesFor(uint32_t outputBytes) const;

  // Converts a block of at most kMaxBlockBytes that holds whole groups of M samples. Any other, or
  // too little room, gives 0 with nothing consumed. ResampleStream feeds it such blocks.
  uint32_t Process(const int16_t* in, uint32_t inBytes, int16_t* out, uint32_t outCapacity);

  // For the playout, which must hear the whole of each packet at once, though 20 ms at 11025 Hz are
  // 220.5 samples. After a successful Init it takes any length, even an odd one, writes every
  // sample whose input is in, and carries over only its place in the group and half a sample. It
  // writes OutputBytesFor(in.size()).
  uint32_t Stream(std::span<const uint8_t> in, uint8_t* out);
  uint64_t OutputBytesFor(uint32_t inBytes) const;

 private:
  std::unique_ptr<CPolyphaseResampler> core_;
  int32_t up_ = 1;
  int32_t down_ = 1;
  std::optional<uint8_t> halfSample_;
};

}  // namespace YRESAMPLE
