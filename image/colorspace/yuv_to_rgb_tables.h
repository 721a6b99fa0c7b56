#pragma once

#include <cstdint>

namespace YImageFilter {

// Limited-range BT.601: each entry is a coefficient times the centred sample that indexes it.
struct YuvToRgbTerms {
  static constexpr int kFractionBits = 13;

  int32_t TabY[256];
  int32_t TabBU[256];
  int32_t TabGU[256];
  int32_t TabGV[256];
  int32_t TabRV[256];
};

extern YuvToRgbTerms YuvToRgbTables;

// Fills YuvToRgbTables on the first call. Thread-safe.
void image_init_yuv_tables();

}  // namespace YImageFilter
