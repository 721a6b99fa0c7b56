#include "grabber/sample_grabber_in_pin.h"

#include <new>

#include "grabber/sample_grabber.h"

namespace ZaMedia {

HRESULT CSampleGrabberAllocator::Grant(const ALLOCATOR_PROPERTIES& request,
                                       ALLOCATOR_PROPERTIES* granted) {
  if (request.cbAlign != delivery_.cbAlign) return VFW_E_BADALIGN;
  if (request.cbPrefix != delivery_.cbPrefix || request.cbBuffer > delivery_.cbBuffer ||
      request.cBuffers > delivery_.cBuffers) {
    return E_FAIL;
  }
  *granted = delivery_;
  return S_OK;
}

HRESULT CSampleGrabberAllocator::Alloc(const ALLOCATOR_PROPERTIES& properties) {
  if (!buffer_) return E_OUTOFMEMORY;
  const size_t alignment = properties.cbAlign;
  const size_t bytes = size_t{0} + properties.cbPrefix + properties.cbBuffer;
  const size_t step = (bytes + alignment - 1) / alignment * alignment;
  for (LONG i = 0; i < properties.cBuffers; ++i) {
    AddSample(buffer_ + i * step + properties.cbPrefix, properties.cbBuffer);
  }
  return S_OK;
}

CSampleGrabberInPin::CSampleGrabberInPin(CSampleGrabber& filter)
    : TransformInputPin(filter, L"Input"), grabber_(filter) {}

HRESULT CSampleGrabberInPin::SetDeliveryBuffer(const ALLOCATOR_PROPERTIES& properties,
                                               BYTE* buffer) try {
  if (properties.cBuffers != 1) return E_INVALIDARG;
  if (!buffer) return E_POINTER;
  privateAllocator_ = MakeCom<CSampleGrabberAllocator>(properties, buffer);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT CSampleGrabberInPin::GetMediaType(int position, DirectShow::MediaType* type) {
  if (!type) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  return type->Set(DirectShow::MediaType(grabber_.AcceptedMajorType(), GUID_NULL));
}

HRESULT CSampleGrabberInPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  return Downstream() ? Downstream()->EnumMediaTypes(types) : Pin::EnumMediaTypes(types);
}

HRESULT CSampleGrabberInPin::GetAllocator(IMemAllocator** allocator) {
  if (!privateAllocator_) return InputPin::GetAllocator(allocator);
  if (!allocator) return E_POINTER;
  *allocator = ComPtr(privateAllocator_).Detach();
  return S_OK;
}

// Read-only samples are welcome: the filter does not change them.
HRESULT CSampleGrabberInPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
  if (privateAllocator_ && allocator != privateAllocator_.Get()) return E_FAIL;
  return InputPin::NotifyAllocator(allocator, readOnly);
}

HRESULT CSampleGrabberInPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
  if (!properties) return E_POINTER;
  if (!privateAllocator_) return InputPin::GetAllocatorRequirements(properties);
  *properties = privateAllocator_->Delivery();
  return S_OK;
}

}  // namespace ZaMedia
