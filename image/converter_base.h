#pragma once

#include <windows.h>

#include <cstdint>

#include "image/aligned_memory.h"

namespace YImageFilter {

// Turns frames of one format into frames of another. image_library.h describes the arguments.
class CImgConverterBase {
 public:
  virtual ~CImgConverterBase() = default;

  virtual int Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip) = 0;
  virtual int Convert(const uint8_t* src, int srcSize, int srcStride, uint8_t* dst,
                      int dstStride) = 0;
  // 0 when there is no memory for the work buffer.
  virtual int ConvertInPlace(uint8_t* buffer, int size, int srcStride);

 protected:
  // Whether converting is only copying. Sizes are not compared.
  bool KeepsFormat() const;
  bool EnsureTempBuffer(uint32_t size);

  // The bytes that the pixels of one row take in plane 0.
  static int UnpaddedRowBytes(const BITMAPINFOHEADER& header);

  BITMAPINFOHEADER inHeader_ = {};
  BITMAPINFOHEADER outHeader_ = {};
  bool flip_ = false;

 private:
  AlignedArray<uint8_t> tempBuffer_;
  uint32_t tempSize_ = 0;
};

}  // namespace YImageFilter
