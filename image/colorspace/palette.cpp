/*
 * Looks up each index of a row in a palette and writes the pixel found there in the output format.
 * ExpandColours reads four-byte colour table entries and reorders their channels, while
 * ExpandWords copies two-byte entries that are already pixels. The constants at the end bind the
 * instantiations to the shared routine type.
 */
#include "image/colorspace/palette.h"

#include "image/colorspace/pixel_layout.h"

namespace YImageFilter {
namespace {

using ColourTableEntry = Rgb32;

template <class Layout>
int32_t ExpandColours(const uint8_t* indices, uint8_t* dst, int32_t count, const uint8_t* palette) {
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* const entry = palette + indices[x] * ColourTableEntry::kBytesPerPixel;
    Layout::WriteChannels(dst + x * Layout::kBytesPerPixel, ColourTableEntry::Read(entry));
  }
  return count;
}

enum class ByteOrder { kAsStored, kExchanged };

template <ByteOrder order>
int32_t ExpandWords(const uint8_t* indices, uint8_t* dst, int32_t count, const uint8_t* palette) {
  // For an entry with the bytes 0x34, 0x12, kAsStored writes 0x34, 0x12 and kExchanged, where
  // kFirst is 1, writes 0x12, 0x34.
  constexpr int kFirst = order == ByteOrder::kAsStored ? 0 : 1;
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* const entry = palette + 2 * indices[x];
    dst[2 * x] = entry[kFirst];
    dst[2 * x + 1] = entry[1 - kFirst];
  }
  return count;
}

}  // namespace

constexpr PaletteRowRoutine palette8torgb32 = ExpandColours<Rgb32>;
constexpr PaletteRowRoutine palette8tobgr32 = ExpandColours<Bgr32>;
constexpr PaletteRowRoutine palette8torgb24 = ExpandColours<Rgb24>;
constexpr PaletteRowRoutine palette8tobgr24 = ExpandColours<Bgr24>;

constexpr PaletteRowRoutine palette8torgb16 = ExpandWords<ByteOrder::kExchanged>;
constexpr PaletteRowRoutine palette8tobgr16 = ExpandWords<ByteOrder::kAsStored>;
constexpr PaletteRowRoutine palette8torgb15 = ExpandWords<ByteOrder::kExchanged>;
constexpr PaletteRowRoutine palette8tobgr15 = ExpandWords<ByteOrder::kAsStored>;

}  // namespace YImageFilter
