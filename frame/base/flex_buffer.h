#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace YBASELIB {

// A block of bytes that grows on demand. Growing drops the contents, and a buffer that could not
// grow is empty.
class YFlexBuffer {
 public:
  explicit YFlexBuffer(uint32_t size = 0);
  virtual ~YFlexBuffer() = default;

  // The block after Reserve(minimum).
  virtual uint8_t* GetBuffer(uint32_t minimum);
  virtual uint8_t* GetPtr();
  virtual BOOL SetData(const void* source, uint32_t length);
  // The caller keeps the length within the capacity.
  virtual void SetDataLen(uint32_t length);
  virtual uint32_t GetDataLen() const;
  virtual uint32_t GetCapacity() const;
  virtual BOOL Reserve(uint32_t size);

  // Gives the block back, which leaves the buffer empty.
  void Free();

 private:
  uint32_t capacity_ = 0;
  uint32_t dataLength_ = 0;
  std::unique_ptr<uint8_t[]> data_;
};

}  // namespace YBASELIB
