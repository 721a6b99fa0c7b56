// A filter with one input and one output. Flushes, segments and the end of the stream pass through
// it downstream, and seeking passes upstream.
#pragma once

#include <string>

#include "platform/directshow/input_pin.h"
#include "platform/directshow/output_pin.h"
#include "platform/directshow/seeking_pass_through.h"

namespace DirectShow {

// A subclass has one TransformInputPin and then one TransformOutputPin as members.
class TransformFilter : public Filter {
 public:
  // S_OK for a type that the filter can take.
  virtual HRESULT CheckInputType(const AM_MEDIA_TYPE* type) = 0;
  // What the filter makes of that input type; by default the same.
  virtual MediaType OutputTypeFor(const AM_MEDIA_TYPE& input) { return input; }
  // On the streaming thread: turns the sample into output, and delivers that.
  virtual HRESULT Receive(IMediaSample* sample) = 0;

  InputPin& Input() const { return *input_; }
  OutputPin& Output() const { return *output_; }

 protected:
  using Filter::Filter;

 private:
  friend class TransformInputPin;
  friend class TransformOutputPin;

  InputPin* input_ = nullptr;
  OutputPin* output_ = nullptr;
};

class TransformInputPin : public InputPin {
 public:
  explicit TransformInputPin(TransformFilter& filter, std::wstring name = L"Input");

  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop,
                                       double rate) override;

  // While the output is connected, downstream must accept the outcome too.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;

 protected:
  HRESULT OnConnect() override;
  HRESULT OnSample(IMediaSample* sample) override;

  // Null while the output is not connected.
  IPin* Downstream() const { return transform_.Output().Peer(); }

 private:
  TransformFilter& transform_;
};

// Connects only after the input, and only with the type that the filter makes of the input's.
class TransformOutputPin : public OutputPin {
 public:
  explicit TransformOutputPin(TransformFilter& filter, std::wstring name = L"Output");

  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT GetMediaType(int position, MediaType* type) override;

 protected:
  void* FindInterface(REFIID iid) override;

  InputPin& Input() const { return transform_.Input(); }

 private:
  TransformFilter& transform_;
  SeekingPassThrough seeking_;
};

}  // namespace DirectShow
