/*
 * Passes samples on from the graph's streaming threads: audio is scaled in place and handed to the
 * pacing thread, video goes to the graph state's callback within the same call. A call without an
 * owner or with a negative length is dropped, still with S_OK.
 */
#include "grabber/grabber_callbacks.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "grabber/media_file_graph.h"

namespace ZaMedia {
namespace {

constexpr long kSilentVolume = -10000;

// `silence` is the sample value about which the wave swings.
template <typename Sample>
void Scale(BYTE* data, size_t length, int silence, double factor) {
  for (Sample& sample : std::span(reinterpret_cast<Sample*>(data), length / sizeof(Sample))) {
    // Scales the distance from silence: at factor 0.5 an 8-bit 28 becomes 128 - 50 = 78.
    sample = static_cast<Sample>(silence + static_cast<int>((sample - silence) * factor));
  }
}

}  // namespace

HRESULT GrabberCallback::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  const bool offered = iid == IID_ISampleGrabberCB || iid == IID_IUnknown;
  *object = offered ? static_cast<ISampleGrabberCB*>(this) : nullptr;
  return offered ? S_OK : E_NOINTERFACE;
}

// The clamp keeps BufferCB's factor between 0 and 1, so no scaled sample can leave its type's
// range.
void CSampleGrabberCBA::SetVolume(long volume) { volume_ = std::clamp(volume, kSilentVolume, 0L); }

HRESULT CSampleGrabberCBA::BufferCB(double seconds, BYTE* data, LONG length) {
  if (!owner_ || length < 0) return S_OK;
  // Read once, as SetVolume may change it between the test and the factor. -5000 gives 5000 /
  // 10000 = 0.5.
  if (const long volume = volume_; volume != 0) {
    const double factor = static_cast<double>(volume - kSilentVolume) / -kSilentVolume;
    const int bits = owner_->state->results.audioFormat.wBitsPerSample;
    if (bits == 16) Scale<int16_t>(data, length, 0, factor);
    if (bits == 8) Scale<uint8_t>(data, length, 128, factor);
  }
  owner_->pacing.WriteData(seconds, data, length);
  return S_OK;
}

HRESULT CSampleGrabberCBV::BufferCB(double seconds, BYTE* data, LONG length) {
  if (!owner_ || length < 0) return S_OK;
  const GraphState& state = *owner_->state;
  if (const MediaDataCallback callback = state.videoCallback) {
    callback(state.callbackContext, seconds, data, length);
  }
  return S_OK;
}

}  // namespace ZaMedia
