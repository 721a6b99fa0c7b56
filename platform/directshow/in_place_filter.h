// A transform that looks at each sample and passes it on unchanged.
#pragma once

#include "platform/directshow/transform_filter.h"

namespace DirectShow {

// A subclass has one TransformInputPin and then one InPlaceOutputPin as members.
class InPlaceFilter : public TransformFilter {
 public:
  // Copies the sample first when downstream insists on an allocator of its own.
  HRESULT Receive(IMediaSample* sample) override;

  // On the streaming thread. The sample goes on only for S_OK; any other result goes upstream.
  virtual HRESULT Transform(IMediaSample* sample) = 0;

 protected:
  using TransformFilter::TransformFilter;
};

// Offers downstream the input's allocator, so that samples need no copy.
class InPlaceOutputPin : public TransformOutputPin {
 public:
  using TransformOutputPin::TransformOutputPin;

 protected:
  ALLOCATOR_PROPERTIES BufferNeeds() override;
  ComPtr<IMemAllocator> ChooseAllocator(IMemInputPin* peer) override;
};

// Copies times, flags and an attached type, but not the data.
void CopySampleProperties(IMediaSample* from, IMediaSample* to);

}  // namespace DirectShow
