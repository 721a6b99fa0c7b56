// Expand one row of 8-bit palette indices. Each returns `count`.
#pragma once

#include <cstdint>

namespace YImageFilter {

using PaletteRowRoutine = int32_t (*)(const uint8_t* indices, uint8_t* dst, int32_t count,
                                      const uint8_t* palette);

// The palette is a Windows colour table of 256 entries. The fourth byte of a 32-bit pixel is left
// as it was.
extern const PaletteRowRoutine palette8torgb32;
extern const PaletteRowRoutine palette8tobgr32;
extern const PaletteRowRoutine palette8torgb24;
extern const PaletteRowRoutine palette8tobgr24;

// The palette holds 256 ready-made 16-bit pixels; the "rgb" routines exchange their two bytes.
extern const PaletteRowRoutine palette8torgb16;
extern const PaletteRowRoutine palette8tobgr16;
extern const PaletteRowRoutine palette8torgb15;
extern const PaletteRowRoutine palette8tobgr15;

}  // namespace YImageFilter
