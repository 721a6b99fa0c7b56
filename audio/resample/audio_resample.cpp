/*
 * Puts a byte-based interface over the polyphase resampler. Process converts bounded blocks of
 * whole groups, while Stream takes pieces of any length and keeps an odd last byte for the next
 * call. Both advance the same core and its filter history. Stream and OutputBytesFor use the core
 * without testing for it, so Init must have succeeded first.
 */
#include "audio/resample/audio_resample.h"

#include <algorithm>
#include <new>

#include "audio/sample_math.h"

namespace YRESAMPLE {

using YAUDIOFILTER::AsSamples;
using YAUDIOFILTER::kSampleBytes;

bool CAudioResample::Init(uint32_t inputRate, uint32_t outputRate) try {
  constexpr int32_t kQuality = 1;
  if (inputRate == 0 || outputRate == 0) return false;
  // Once the rates are accepted the old state goes first, so a failed allocation leaves no core
  // and Process returns 0.
  Release();
  core_ =
      std::make_unique<CPolyphaseResampler>(static_cast<double>(outputRate) / inputRate, kQuality);
  core_->GetUpDown(&up_, &down_);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

void CAudioResample::Release() {
  core_.reset();
  halfSample_.reset();
}

void CAudioResample::GetUpDown(int32_t* up, int32_t* down) const {
  *up = up_;
  *down = down_;
}

uint32_t CAudioResample::InputBytesFor(uint32_t outputBytes) const {
  // From 16000 to 48000 Hz, L / M is 3 / 1, so 1920 output bytes take 640 input bytes.
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{outputBytes} * down_ / up_, UINT32_MAX));
}

uint32_t CAudioResample::Process(const int16_t* in, uint32_t inBytes, int16_t* out,
                                 uint32_t outCapacity) {
  if (!in || !out || !core_ || inBytes > kMaxBlockBytes) return 0;
  // If the sample count is no multiple of M, this truncates, and the core's comparison of the two
  // counts then refuses the block.
  const uint64_t outBytes = uint64_t{inBytes} * up_ / down_;
  if (outCapacity < outBytes) return 0;
  return kSampleBytes * core_->Process(in, static_cast<int32_t>(inBytes / kSampleBytes), out,
                                       static_cast<int32_t>(outBytes / kSampleBytes));
}

uint32_t CAudioResample::Stream(std::span<const uint8_t> in, uint8_t* out) {
  if (in.empty()) return 0;
  uint32_t count = 0;
  if (halfSample_) {
    // The kept byte is the low half: 0x34 followed by 0x12 makes 0x1234.
    const auto joined = static_cast<int16_t>(in.front() << 8 | *halfSample_);
    count = core_->Stream({&joined, 1}, AsSamples(out));
    in = in.subspan(1);
  }
  count += core_->Stream({AsSamples(in.data()), in.size() / kSampleBytes}, AsSamples(out) + count);
  // Two pieces of 3 bytes give 1 sample and then 2, after which no byte is left waiting.
  halfSample_ = in.size() % kSampleBytes != 0 ? std::optional(in.back()) : std::nullopt;
  return kSampleBytes * count;
}

uint64_t CAudioResample::OutputBytesFor(uint32_t inBytes) const {
  const uint64_t samples = (uint64_t{inBytes} + halfSample_.has_value()) / kSampleBytes;
  return kSampleBytes * core_->OutputCountFor(static_cast<uint32_t>(samples));
}

}  // namespace YRESAMPLE
