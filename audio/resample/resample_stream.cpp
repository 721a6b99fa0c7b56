/*
 * Gathers a byte stream cut at any point into the whole groups that CAudioResample::Process
 * demands. Init derives the group sizes from the rates, Convert fills a block and converts the
 * groups in it, and the bytes short of a group stay there for the next call. A groupBytes_ of 0
 * marks a stream without a successful Init, for which Convert and OutputBytesFor give 0.
 */
#include "audio/resample/resample_stream.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "audio/sample_math.h"

namespace YRESAMPLE {
namespace {

using YAUDIOFILTER::AsSamples;
using YAUDIOFILTER::kSampleBytes;

// Rates are whole numbers, so their ratio in lowest terms has these factors.
uint64_t InputGroupBytes(uint32_t inputRate, uint32_t outputRate) {
  // From 44100 to 48000 Hz the common divisor is 300, so M is 147 and a group has 294 bytes.
  return uint64_t{kSampleBytes} * (inputRate / std::gcd(inputRate, outputRate));
}

}  // namespace

bool ResampleStream::Serves(uint32_t inputRate, uint32_t outputRate) {
  // The tests for 0 come first, since two rates of 0 would have a common divisor of 0.
  return inputRate != 0 && outputRate != 0 &&
         InputGroupBytes(inputRate, outputRate) <= CAudioResample::kMaxBlockBytes;
}

bool ResampleStream::Init(uint32_t inputRate, uint32_t outputRate) {
  // Cleared before anything can fail, so that a failed Init leaves the stream inactive.
  groupBytes_ = groupOutputBytes_ = 0;
  block_ = {};
  if (!Serves(inputRate, outputRate) || !resampler_.Init(inputRate, outputRate)) return false;
  int32_t up = 0;
  int32_t down = 0;
  resampler_.GetUpDown(&up, &down);
  // The continued fraction of two whole rates is their ratio in lowest terms.
  if (kSampleBytes * down != InputGroupBytes(inputRate, outputRate)) return false;
  const uint32_t groupBytes = kSampleBytes * down;
  // The most whole groups that Process accepts: 27 of 294 bytes, or 7938. A full block therefore
  // always converts completely, which Convert needs to make progress.
  if (!block_.Allocate(CAudioResample::kMaxBlockBytes / groupBytes * groupBytes)) return false;
  groupBytes_ = groupBytes;
  groupOutputBytes_ = kSampleBytes * up;
  return true;
}

uint32_t ResampleStream::InputBytesFor(uint32_t outputBytes) const {
  return resampler_.InputBytesFor(outputBytes);
}

uint64_t ResampleStream::OutputBytesFor(uint32_t inBytes) const {
  if (groupBytes_ == 0) return 0;
  // Divides first, because a partial group yields nothing yet: 300 bytes at 294 to 320 give 320.
  return (block_.Data().size() + inBytes) / groupBytes_ * groupOutputBytes_;
}

uint32_t ResampleStream::Convert(std::span<const uint8_t> in, uint8_t* out) {
  if (groupBytes_ == 0) return 0;
  uint32_t written = 0;
  while (!in.empty()) {
    const size_t taken = std::min<size_t>(in.size(), block_.Room());
    std::memcpy(block_.End(), in.data(), taken);
    block_.Commit(static_cast<uint32_t>(taken));
    in = in.subspan(taken);

    const auto groups = static_cast<uint32_t>(block_.Data().size() / groupBytes_);
    // The block has room for at least one group, so falling short means that the input is used up
    // and the loop ends.
    if (groups == 0) continue;
    written += resampler_.Process(AsSamples(block_.Data().data()), groups * groupBytes_,
                                  AsSamples(out + written), groups * groupOutputBytes_);
    block_.Consume(groups * groupBytes_);
  }
  return written;
}

}  // namespace YRESAMPLE
