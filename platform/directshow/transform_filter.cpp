#include "platform/directshow/transform_filter.h"

#include <utility>

namespace DirectShow {

TransformInputPin::TransformInputPin(TransformFilter& filter, std::wstring name)
    : InputPin(filter, std::move(name)), transform_(filter) {
  filter.input_ = this;
}

HRESULT TransformInputPin::CheckMediaType(const AM_MEDIA_TYPE& type) {
  const HRESULT result = transform_.CheckInputType(&type);
  if (result != S_OK || !Downstream()) return result;
  const MediaType outcome = transform_.OutputTypeFor(type);
  return Downstream()->QueryAccept(&outcome) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TransformInputPin::OnConnect() {
  OutputPin& output = transform_.Output();
  if (!output.IsConnected() || Matches(output.Type(), transform_.OutputTypeFor(Type()))) {
    return S_OK;
  }
  return transform_.Graph() ? transform_.Graph()->Reconnect(&output) : VFW_E_NOT_IN_GRAPH;
}

HRESULT TransformInputPin::OnSample(IMediaSample* sample) { return transform_.Receive(sample); }

HRESULT TransformInputPin::EndOfStream() {
  const HRESULT result = InputPin::EndOfStream();
  return result == S_OK && Downstream() ? Downstream()->EndOfStream() : result;
}

// This pin refuses samples from before downstream begins to flush until after it has ended.
HRESULT TransformInputPin::BeginFlush() {
  InputPin::BeginFlush();
  return Downstream() ? Downstream()->BeginFlush() : S_OK;
}

HRESULT TransformInputPin::EndFlush() {
  const HRESULT result = Downstream() ? Downstream()->EndFlush() : S_OK;
  InputPin::EndFlush();
  return result;
}

HRESULT TransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  InputPin::NewSegment(start, stop, rate);
  return Downstream() ? Downstream()->NewSegment(start, stop, rate) : S_OK;
}

TransformOutputPin::TransformOutputPin(TransformFilter& filter, std::wstring name)
    : OutputPin(filter, std::move(name)),
      transform_(filter),
      seeking_(this, &filter.Input(), SeekingPassThrough::kForTransform) {
  filter.output_ = this;
}

void* TransformOutputPin::FindInterface(REFIID iid) {
  void* const seeking = seeking_.FindInterface(iid);
  return seeking ? seeking : OutputPin::FindInterface(iid);
}

HRESULT TransformOutputPin::GetMediaType(int position, MediaType* type) {
  if (position != 0 || !Input().IsConnected()) return VFW_S_NO_MORE_ITEMS;
  return type->Set(transform_.OutputTypeFor(Input().Type()));
}

HRESULT TransformOutputPin::CheckMediaType(const AM_MEDIA_TYPE& type) {
  MediaType offered;
  const bool fits = GetMediaType(0, &offered) == S_OK && Matches(type, offered);
  return fits ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

}  // namespace DirectShow
