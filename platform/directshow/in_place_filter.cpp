#include "platform/directshow/in_place_filter.h"

#include <cstring>

namespace DirectShow {
namespace {

// False for a control sample that travels with the stream.
bool CarriesMedia(IMediaSample* sample) {
  const auto extended = ComPtr<IMediaSample>(sample).As<IMediaSample2>();
  AM_SAMPLE2_PROPERTIES properties = {};
  if (extended) extended->GetProperties(sizeof(properties), reinterpret_cast<BYTE*>(&properties));
  return properties.dwStreamId == AM_STREAM_MEDIA;
}

bool CopySample(IMediaSample* from, IMediaSample* to) {
  const LONG length = from->GetActualDataLength();
  BYTE* source = nullptr;
  BYTE* destination = nullptr;
  if (length < 0 || length > to->GetSize() || FAILED(from->GetPointer(&source)) ||
      FAILED(to->GetPointer(&destination))) {
    return false;
  }
  std::memcpy(destination, source, length);
  CopySampleProperties(from, to);
  return SUCCEEDED(to->SetActualDataLength(length));
}

}  // namespace

void CopySampleProperties(IMediaSample* from, IMediaSample* to) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  if (const HRESULT timed = from->GetTime(&start, &stop); SUCCEEDED(timed)) {
    to->SetTime(&start, timed == VFW_S_NO_STOP_TIME ? nullptr : &stop);
  }
  if (from->GetMediaTime(&start, &stop) == S_OK) to->SetMediaTime(&start, &stop);
  to->SetSyncPoint(from->IsSyncPoint() == S_OK);
  to->SetPreroll(from->IsPreroll() == S_OK);
  to->SetDiscontinuity(from->IsDiscontinuity() == S_OK);
  if (AM_MEDIA_TYPE* type = nullptr; from->GetMediaType(&type) == S_OK) {
    to->SetMediaType(OwnedType(type).get());
  }
}

HRESULT InPlaceFilter::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  OutputPin& output = Output();
  if (!CarriesMedia(sample)) return output.IsConnected() ? output.Deliver(sample) : S_OK;

  ComPtr<IMediaSample> copy;
  if (output.IsConnected() && output.Allocator() != Input().Allocator()) {
    copy = output.GetSample();
    if (!copy || !CopySample(sample, copy.Get())) return E_UNEXPECTED;
    sample = copy.Get();
  }
  const HRESULT result = Transform(sample);
  // With nothing downstream (a machine without a sound card, say) the stream ends here.
  return result == S_OK && output.IsConnected() ? output.Deliver(sample) : result;
}

ALLOCATOR_PROPERTIES InPlaceOutputPin::BufferNeeds() {
  ALLOCATOR_PROPERTIES needs = OutputPin::BufferNeeds();
  if (Input().Allocator()) Input().Allocator()->GetProperties(&needs);
  return needs;
}

ComPtr<IMemAllocator> InPlaceOutputPin::ChooseAllocator(IMemInputPin* peer) {
  ComPtr<IMemAllocator> shared(Input().Allocator());
  if (shared && SUCCEEDED(peer->NotifyAllocator(shared.Get(), Input().IsReadOnly()))) return shared;
  return OutputPin::ChooseAllocator(peer);
}

}  // namespace DirectShow
