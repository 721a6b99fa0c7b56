#pragma once

#include "platform/directshow/sample_allocator.h"
#include "platform/directshow/transform_filter.h"

namespace ZaMedia {

class CSampleGrabber;

// Lays its samples over a buffer that stays the caller's. It keeps what it needs of the pin's
// settings, since an upstream filter may hold it for longer than the pin lives.
class CSampleGrabberAllocator final : public DirectShow::SampleAllocator {
 public:
  CSampleGrabberAllocator(const ALLOCATOR_PROPERTIES& delivery, BYTE* buffer)
      : delivery_(delivery), buffer_(buffer) {}

  const ALLOCATOR_PROPERTIES& Delivery() const { return delivery_; }

 private:
  HRESULT Grant(const ALLOCATOR_PROPERTIES& request, ALLOCATOR_PROPERTIES* granted) override;
  HRESULT Alloc(const ALLOCATOR_PROPERTIES& properties) override;

  const ALLOCATOR_PROPERTIES delivery_;
  BYTE* const buffer_;
};

// Once it has a delivery buffer, it takes no allocator but its own.
class CSampleGrabberInPin final : public DirectShow::TransformInputPin {
 public:
  explicit CSampleGrabberInPin(CSampleGrabber& filter);

  HRESULT SetDeliveryBuffer(const ALLOCATOR_PROPERTIES& properties, BYTE* buffer);

  // Only the accepted major type, which spares the graph from trying filters of other kinds.
  HRESULT GetMediaType(int position, DirectShow::MediaType* type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;

  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;

 private:
  CSampleGrabber& grabber_;
  ComPtr<CSampleGrabberAllocator> privateAllocator_;
};

}  // namespace ZaMedia
