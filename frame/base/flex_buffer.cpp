/*
 * Manages one heap block with a capacity and a separate data length. The block is replaced only
 * when a request exceeds the capacity, so smaller requests reuse it.
 */
#include "frame/base/flex_buffer.h"

#include <cstring>
#include <new>

namespace YBASELIB {

YFlexBuffer::YFlexBuffer(uint32_t size) { YFlexBuffer::Reserve(size); }

uint8_t* YFlexBuffer::GetBuffer(uint32_t minimum) {
  Reserve(minimum);
  return data_.get();
}

uint8_t* YFlexBuffer::GetPtr() { return data_.get(); }

BOOL YFlexBuffer::SetData(const void* source, uint32_t length) {
  if (!Reserve(length)) return FALSE;
  // The source may overlap the block only if `length` was within the capacity, since growing frees
  // the old block first.
  if (length > 0) std::memmove(data_.get(), source, length);
  dataLength_ = length;
  return TRUE;
}

void YFlexBuffer::SetDataLen(uint32_t length) { dataLength_ = length; }

uint32_t YFlexBuffer::GetDataLen() const { return dataLength_; }

uint32_t YFlexBuffer::GetCapacity() const { return capacity_; }

BOOL YFlexBuffer::Reserve(uint32_t size) {
  if (size <= capacity_) return TRUE;
  data_.reset();
  data_.reset(new (std::nothrow) uint8_t[size]);
  capacity_ = data_ ? size : 0;
  if (!data_) dataLength_ = 0;
  return data_ != nullptr;
}

void YFlexBuffer::Free() {
  data_.reset();
  capacity_ = dataLength_ = 0;
}

}  // namespace YBASELIB
