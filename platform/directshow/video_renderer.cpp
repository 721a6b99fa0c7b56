#include "platform/directshow/video_renderer.h"

#include <algorithm>
#include <utility>

namespace DirectShow {

RendererInputPin::RendererInputPin(VideoRenderer& renderer, std::wstring name)
    : InputPin(renderer, std::move(name)), renderer_(renderer) {}

HRESULT RendererInputPin::CheckMediaType(const AM_MEDIA_TYPE& type) {
  return renderer_.CheckMediaType(&type);
}

HRESULT RendererInputPin::SetMediaType(const AM_MEDIA_TYPE& type) {
  const MediaType adopted(type);
  const HRESULT result = renderer_.SetMediaType(&adopted);
  return FAILED(result) ? result : InputPin::SetMediaType(type);
}

HRESULT RendererInputPin::EndOfStream() {
  const HRESULT result = InputPin::EndOfStream();
  if (result == S_OK) renderer_.EndOfStream();
  return result;
}

HRESULT RendererInputPin::BeginFlush() {
  renderer_.BeginFlush();
  return InputPin::BeginFlush();
}

HRESULT RendererInputPin::EndFlush() {
  renderer_.EndFlush();
  return InputPin::EndFlush();
}

HRESULT RendererInputPin::OnSample(IMediaSample* sample) { return renderer_.Receive(sample); }

VideoRenderer::VideoRenderer(REFCLSID classId, IUnknown* outer)
    : Filter(classId, outer), seeking_(Unknown(), &input_, SeekingPassThrough::kForRenderer) {}

void* VideoRenderer::FindInterface(REFIID iid) {
  if (void* const seeking = seeking_.FindInterface(iid)) return seeking;
  return Filter::FindInterface(iid);
}

void VideoRenderer::OnRun() {
  if (endPending_.exchange(false)) NotifyEvent(EC_COMPLETE, S_OK, 0);
  Wake();
}

void VideoRenderer::OnPause() {
  firstSampleShown_ = false;
  Wake();
}

void VideoRenderer::OnStop() {
  firstSampleShown_ = false;
  endPending_ = false;
  Wake();
}

void VideoRenderer::BeginFlush() {
  flushing_ = true;
  endPending_ = false;
  Wake();
}

void VideoRenderer::EndFlush() {
  flushing_ = false;
  firstSampleShown_ = false;
}

void VideoRenderer::EndOfStream() {
  if (State() == State_Running) {
    NotifyEvent(EC_COMPLETE, S_OK, 0);
  } else {
    endPending_ = true;
  }
}

bool VideoRenderer::WaitWhilePaused() {
  while (State() == State_Paused && !flushing_) changed_.Wait(INFINITE);
  return State() == State_Running && !flushing_;
}

bool VideoRenderer::WaitUntilDue(IMediaSample* sample) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  if (FAILED(sample->GetTime(&start, &stop))) return true;  // No time: render it at once.
  for (;;) {
    if (State() != State_Running || flushing_) return false;
    const std::optional<REFERENCE_TIME> now = StreamTime();
    if (!now || *now >= start) return true;
    const REFERENCE_TIME wait =
        (start - *now + kUnitsPerSecond / 1000 - 1) / (kUnitsPerSecond / 1000);
    changed_.Wait(static_cast<DWORD>(std::min<REFERENCE_TIME>(wait, 1000)));
  }
}

HRESULT VideoRenderer::Receive(IMediaSample* sample) {
  if (State() == State_Paused && !firstSampleShown_.exchange(true)) {
    OnReceiveFirstSample(sample);
  }
  // A paused graph holds the sample, and with it the upstream thread.
  if (State() == State_Paused && !WaitWhilePaused()) return S_OK;
  if (!WaitUntilDue(sample)) return S_OK;
  PrepareRender();
  return DoRenderSample(sample);
}

}  // namespace DirectShow
