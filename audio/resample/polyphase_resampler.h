#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace YRESAMPLE {

// Makes L samples of every M with a bank of L windowed-sinc filters. The output lags by the half
// length, counted in input samples. The history carries over, so a stream may come in pieces.
class CPolyphaseResampler {
 public:
  // `ratio` is the output rate over the input rate; one that is not positive counts as 1. Quality
  // runs from 0, with the longest filters, to 2. Throws std::bad_alloc.
  CPolyphaseResampler(double ratio, int32_t quality);
  virtual ~CPolyphaseResampler() = default;

  void GetUpDown(int32_t* up, int32_t* down) const;
  int32_t GetHalfLength() const { return halfLength_; }

  // Whole groups only: unless M * outCount = L * inCount, returns 0 and consumes nothing.
  int32_t Process(const int16_t* in, int32_t inCount, int16_t* out, int32_t outCount);

  // Takes any number of samples and returns how many it wrote, which OutputCountFor foretells. The
  // position within the group carries over, so the stream is the same however it is cut.
  uint32_t Stream(std::span<const int16_t> in, int16_t* out);
  uint64_t OutputCountFor(uint32_t inCount) const;

 private:
  void DesignBank(double cutoff);
  void Push(int16_t sample);
  int16_t Convolve(int32_t phase) const;

  int32_t up_;
  int32_t down_;
  int32_t halfLength_;

  // By phase, the taps from -halfLength_ up, padded with zeros to whole vectors.
  std::vector<float> bank_;
  size_t tapsPerPhase_;

  // Newest first from position_. Every sample is in both halves, so no filter has to wrap around.
  std::vector<float> history_;
  size_t mask_;
  size_t position_ = 0;

  // The time from the next input to the next output, in 1 / L input samples.
  int32_t phase_ = 0;
};

}  // namespace YRESAMPLE
