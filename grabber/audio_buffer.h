#pragma once

#include <cstdint>

#include "frame/base/flex_buffer.h"

namespace ZaMedia {

// Grabbed PCM with its place in the file, in seconds.
class CAudioBuffer : public YBASELIB::YFlexBuffer {
 public:
  explicit CAudioBuffer(uint32_t size) : YFlexBuffer(size) {}

  void SetTime(double start, double end) {
    start_ = start;
    end_ = end;
  }

  // Either pointer may be null.
  BOOL GetTime(double* start, double* end) const {
    if (start) *start = start_;
    if (end) *end = end_;
    return TRUE;
  }

  void SetUserValue(uint32_t value) { userValue_ = value; }
  uint32_t GetUserValue() const { return userValue_; }
  uint32_t GetBufferSize() const { return GetCapacity(); }

 private:
  uint32_t userValue_ = 0;
  double start_ = 0;
  double end_ = 0;
};

}  // namespace ZaMedia
