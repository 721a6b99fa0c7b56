#pragma once

#include "frame/base/lock.h"
#include "frame/frame_unknown.h"
#include "grabber/sample_grabber_in_pin.h"
#include "platform/directshow/in_place_filter.h"

namespace ZaMedia {

struct IGrabberSample : IUnknown {
  // Before the input connects. Null accepts anything.
  virtual HRESULT STDMETHODCALLTYPE SetAcceptedMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
  // Waits for a call that is under way. `which` is kCallBufferCB, or anything else for SampleCB. No
  // reference is held.
  virtual HRESULT STDMETHODCALLTYPE SetCallback(ISampleGrabberCB* callback, long which) = 0;
  // Makes upstream deliver into the caller's one buffer. Only while both pins are disconnected.
  virtual HRESULT STDMETHODCALLTYPE SetDeliveryBuffer(ALLOCATOR_PROPERTIES properties,
                                                      BYTE* buffer) = 0;
};

// This is also the id of ISampleGrabber, whose operations differ: a caller must know which of the
// two filters it holds.
inline constexpr IID IID_IGrabberSample = {
    0x6B652FFF, 0x11FE, 0x4FCE, {0x92, 0xAD, 0x02, 0x66, 0xB5, 0xD7, 0xC7, 0x8F}};

inline constexpr CLSID CLSID_GrabberSample = {
    0x2FA4F053, 0x6D60, 0x4CB0, {0x95, 0x03, 0x8E, 0x89, 0x23, 0x4F, 0x3F, 0x73}};

// A filter that shows each sample to a callback, with its time in the file, and passes it on.
class CSampleGrabber final : public WithInterfaces<DirectShow::InPlaceFilter, IGrabberSample> {
 public:
  // The non-delegating unknown with one reference, or null. `result` may be null.
  static IUnknown* WINAPI CreateInstance(IUnknown* outer, HRESULT* result);

  explicit CSampleGrabber(IUnknown* outer = nullptr);

  HRESULT STDMETHODCALLTYPE SetAcceptedMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE SetCallback(ISampleGrabberCB* callback, long which) override;
  HRESULT STDMETHODCALLTYPE SetDeliveryBuffer(ALLOCATOR_PROPERTIES properties,
                                              BYTE* buffer) override;

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override;
  HRESULT Transform(IMediaSample* sample) override;

  GUID AcceptedMajorType();

 private:
  void* FindInterface(REFIID iid) override;

  // Whoever finds the graph in the running object table can keep this filter beyond its grabber.
  FRAMEWORKSDK::CFrameBaseObject keepsModuleLoaded_{L"SampleGrabber"};

  YBASELIB::YLock lock_;
  DirectShow::MediaType accepted_;
  ISampleGrabberCB* callback_ = nullptr;
  long which_ = DirectShow::kCallBufferCB;
  REFERENCE_TIME lastEnd_ = 0;

  CSampleGrabberInPin input_{*this};
  DirectShow::InPlaceOutputPin output_{*this};
};

}  // namespace ZaMedia
