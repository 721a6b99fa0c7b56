// The base of a filter that ends a video branch.
#pragma once

#include <atomic>
#include <string>

#include "frame/base/event.h"
#include "platform/directshow/filter.h"
#include "platform/directshow/input_pin.h"
#include "platform/directshow/media_type.h"
#include "platform/directshow/seeking_pass_through.h"

namespace DirectShow {

class VideoRenderer;

class RendererInputPin final : public InputPin {
 public:
  explicit RendererInputPin(VideoRenderer& renderer, std::wstring name = L"In");

  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;

 protected:
  HRESULT OnSample(IMediaSample* sample) override;

 private:
  VideoRenderer& renderer_;
};

// Renders each sample when the graph's clock says it is due, on the streaming thread. While the
// graph is paused, the first sample is shown through OnReceiveFirstSample and then held until the
// graph runs (it is rendered when due), stops or flushes (it is dropped). The end of the stream is
// reported to the graph once the filter runs. Seeking is answered upstream.
class VideoRenderer : public Filter {
 public:
  // S_OK for a type that the renderer can take.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  // Adopts a checked type, when connecting and when a sample brings a new one. Its own type keeps
  // it apart from the operation of that name that a subclass may offer applications.
  virtual HRESULT SetMediaType(const MediaType* type) { return type ? S_OK : E_POINTER; }
  // On the streaming thread.
  virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
  virtual void OnReceiveFirstSample(IMediaSample* /*sample*/) {}
  // Just before a sample is rendered.
  virtual void PrepareRender() {}

  RendererInputPin& Input() { return input_; }

 protected:
  explicit VideoRenderer(REFCLSID classId, IUnknown* outer = nullptr);

  void* FindInterface(REFIID iid) override;
  void OnRun() override;
  void OnPause() override;
  void OnStop() override;

 private:
  friend class RendererInputPin;

  HRESULT Receive(IMediaSample* sample);
  // False when the sample is to be dropped: the filter stopped or flushed meanwhile.
  bool WaitWhilePaused();
  bool WaitUntilDue(IMediaSample* sample);
  void Wake() { changed_.Set(); }
  void BeginFlush();
  void EndFlush();
  void EndOfStream();

  RendererInputPin input_{*this};
  SeekingPassThrough seeking_;
  YBASELIB::YEvent changed_{YBASELIB::YEvent::kAutoReset};  // State, flush or end of stream.
  std::atomic<bool> flushing_ = false;
  std::atomic<bool> firstSampleShown_ = false;
  std::atomic<bool> endPending_ = false;
};

}  // namespace DirectShow
