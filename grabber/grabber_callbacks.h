// What the two sample grabbers of a graph call, on its streaming threads.
#pragma once

#include <atomic>

#include "platform/directshow/interfaces.h"

namespace ZaMedia {

struct MediaFileGraph;

// A member of its graph, so references to it are not counted.
class GrabberCallback : public ISampleGrabberCB {
 public:
  explicit GrabberCallback(MediaFileGraph* owner) : owner_(owner) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample*) override { return S_OK; }

 protected:
  ~GrabberCallback() = default;

  MediaFileGraph* const owner_;  // May be null.
};

// Feeds the pacing thread.
class CSampleGrabberCBA final : public GrabberCallback {
 public:
  using GrabberCallback::GrabberCallback;

  HRESULT STDMETHODCALLTYPE BufferCB(double seconds, BYTE* data, LONG length) override;

  // Scales the samples in place, linearly: -10000 is silence, 0 leaves them as they are.
  void SetVolume(long volume);
  void GetVolume(long* volume) const { *volume = volume_; }

 private:
  std::atomic<long> volume_ = 0;
};

// Passes frames straight to the graph state's video callback.
class CSampleGrabberCBV final : public GrabberCallback {
 public:
  using GrabberCallback::GrabberCallback;

  HRESULT STDMETHODCALLTYPE BufferCB(double seconds, BYTE* data, LONG length) override;
};

}  // namespace ZaMedia
