#include "image/color_space.h"

#include <uuids.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

constexpr TcolorSpaceInfo Planar(ColorSpaceId id, const char* name, int shiftX, int shiftY,
                                 uint32_t fourcc, const GUID* subtype = nullptr) {
  return {.id = id,
          .name = name,
          .Bpp = 1,
          .bpp = 8 + (16 >> (shiftX + shiftY)),
          .numPlanes = 3,
          .shiftX = {0, shiftX, shiftX},
          .shiftY = {0, shiftY, shiftY},
          .black = {16, 128, 128},
          .fourcc = fourcc,
          .fourcc2 = fourcc,
          .subtype = subtype};
}

constexpr TcolorSpaceInfo Packed(ColorSpaceId id, const char* name, int bytesPerPixel,
                                 uint32_t fourcc, const GUID* subtype) {
  return {.id = id,
          .name = name,
          .Bpp = bytesPerPixel,
          .bpp = 8 * bytesPerPixel,
          .numPlanes = 1,
          .shiftX = {},
          .shiftY = {},
          .black = {},
          .fourcc = id & kRgbKinds ? 0 : fourcc,
          .fourcc2 = fourcc,
          .subtype = subtype};
}

// Row i describes the kind 1 << i.
constexpr TcolorSpaceInfo kColorSpaces[] = {
    Planar(CS_YV12, "YV12", 1, 1, FourCc("YV12"), &MEDIASUBTYPE_YV12),
    Planar(CS_422P, "422P", 1, 0, FourCc("422P")),
    Planar(CS_444P, "444P", 0, 0, FourCc("444P")),
    Planar(CS_411P, "411P", 2, 0, FourCc("411P")),
    Planar(CS_410P, "410P", 2, 2, FourCc("410P")),
    Packed(CS_YUY2, "YUY2", 2, FourCc("YUY2"), &MEDIASUBTYPE_YUY2),
    Packed(CS_UYVY, "UYVY", 2, FourCc("UYVY"), &MEDIASUBTYPE_UYVY),
    Packed(CS_YVYU, "YVYU", 2, FourCc("YVYU"), &MEDIASUBTYPE_YVYU),
    Packed(CS_ABGR, "ABGR", 4, 0, &MEDIASUBTYPE_RGB32),
    Packed(CS_RGBA, "RGBA", 4, 0, &MEDIASUBTYPE_RGB32),
    Packed(CS_BGR32, "BGR32", 4, 0, &MEDIASUBTYPE_RGB32),
    Packed(CS_BGR24, "BGR24", 3, 0, &MEDIASUBTYPE_RGB24),
    Packed(CS_BGR15, "BGR15", 2, 0, &MEDIASUBTYPE_RGB555),
    Packed(CS_BGR16, "BGR16", 2, 0, &MEDIASUBTYPE_RGB565),
    Packed(CS_RGB32, "RGB32", 4, FourCc("RGB3"), &MEDIASUBTYPE_RGB32),
    Packed(CS_RGB24, "RGB24", 3, FourCc("RGB2"), &MEDIASUBTYPE_RGB24),
    Packed(CS_RGB15, "RGB15", 2, FourCc("RGB5"), &MEDIASUBTYPE_RGB555),
    Packed(CS_RGB16, "RGB16", 2, FourCc("RGB6"), &MEDIASUBTYPE_RGB565),
    Packed(CS_PAL8, "pal8", 1, 0, &MEDIASUBTYPE_RGB8),
    Packed(CS_CLJR, "cljr", 1, FourCc("CLJR"), &MEDIASUBTYPE_CLJR),
    {.id = CS_NV12,
     .name = "NV12",
     .Bpp = 1,
     .bpp = 12,
     .numPlanes = 2,
     .shiftX = {0, 0},
     .shiftY = {0, 1},
     .black = {16, 128},
     .fourcc = FourCc("NV12"),
     .fourcc2 = FourCc("NV12"),
     .subtype = &MEDIASUBTYPE_NV12},
};
static_assert(std::size(kColorSpaces) == std::bit_width(kKindMask));

// YV12 with CS_VU.
constexpr TcolorSpaceInfo kIyuv = Planar(CS_YV12, "YV12", 1, 1, FourCc("IYUV"), &MEDIASUBTYPE_IYUV);

ColorSpaceId FirstOf(std::initializer_list<ColorSpaceId> kinds, ColorSpaceId wanted) {
  const auto found = std::ranges::find_if(kinds, [&](ColorSpaceId kind) { return kind & wanted; });
  return found == kinds.end() ? 0 : *found;
}

ColorSpaceId NearestYuv(ColorSpaceId kind, ColorSpaceId wanted) {
  const ColorSpaceId planar = FirstOf({CS_YV12, CS_422P, CS_444P, CS_411P, CS_410P}, wanted);
  const ColorSpaceId packed = FirstOf({CS_YUY2, CS_UYVY, CS_YVYU}, wanted);
  const bool fromPacked = kind & (CS_YUY2 | CS_UYVY | CS_YVYU);
  return fromPacked ? FirstOf({packed, planar}, wanted) : FirstOf({planar, packed}, wanted);
}

ColorSpaceId NearestRgb(ColorSpaceId kind, ColorSpaceId wanted) {
  switch (kind) {
    case CS_BGR24:
      return FirstOf(
          {CS_RGB24, CS_BGR32, CS_ABGR, CS_RGBA, CS_RGB32, CS_BGR16, CS_RGB16, CS_BGR15, CS_RGB15},
          wanted);
    case CS_BGR15:
      return FirstOf(
          {CS_BGR32, CS_ABGR, CS_RGBA, CS_BGR24, CS_BGR16, CS_RGB32, CS_RGB24, CS_RGB15, CS_RGB16},
          wanted);
    case CS_BGR16:
      return FirstOf(
          {CS_BGR32, CS_BGR24, CS_BGR15, CS_ABGR, CS_RGBA, CS_RGB32, CS_RGB24, CS_RGB15, CS_RGB16},
          wanted);
    case CS_RGB32:
      return FirstOf(
          {CS_ABGR, CS_RGBA, CS_BGR32, CS_BGR24, CS_RGB24, CS_BGR15, CS_BGR16, CS_RGB15, CS_RGB16},
          wanted);
    case CS_RGB24:
      return FirstOf(
          {CS_BGR24, CS_ABGR, CS_RGBA, CS_BGR32, CS_RGB32, CS_BGR15, CS_BGR16, CS_RGB15, CS_RGB16},
          wanted);
    case CS_RGB15:
      return FirstOf(
          {CS_BGR15, CS_RGB32, CS_RGB24, CS_RGB16, CS_ABGR, CS_RGBA, CS_BGR32, CS_BGR24, CS_BGR16},
          wanted);
    case CS_RGB16:
      return FirstOf(
          {CS_RGB15, CS_RGB32, CS_RGB24, CS_ABGR, CS_RGBA, CS_BGR32, CS_BGR24, CS_BGR15, CS_BGR16},
          wanted);
    case CS_PAL8:
      return FirstOf(
          {CS_RGB32, CS_BGR32, CS_RGB24, CS_BGR24, CS_RGB15, CS_BGR15, CS_RGB16, CS_BGR16}, wanted);
    default:  // The deepest first.
      return FirstOf({CS_ABGR, CS_RGBA, CS_BGR32, CS_RGB32, CS_BGR24, CS_RGB24, CS_BGR16, CS_RGB16,
                      CS_BGR15, CS_RGB15},
                     wanted);
  }
}

// For a kind that is not itself wanted. YUV prefers YUV, and RGB prefers RGB.
ColorSpaceId NearestKind(ColorSpaceId kind, ColorSpaceId wanted) {
  if (!std::has_single_bit(kind) || kind == CS_NV12) return 0;
  if (kind == CS_CLJR) return wanted & CS_YV12;
  const ColorSpaceId yuv = NearestYuv(kind, wanted);
  const ColorSpaceId rgb = NearestRgb(kind, wanted);
  return kind & (kRgbKinds | CS_PAL8) ? FirstOf({rgb, yuv}, wanted) : FirstOf({yuv, rgb}, wanted);
}

ColorSpaceId RgbFlags(int bitCount) {
  switch (bitCount) {
    case 15:
      return CS_RGB15 | CS_FLIPPED;
    case 16:
      return CS_RGB16 | CS_FLIPPED;
    case 24:
      return CS_RGB24 | CS_FLIPPED;
    case 32:
      return CS_RGB32 | CS_FLIPPED;
    default:
      return 0;
  }
}

ColorSpaceId CommonFormatFlags(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case FourCc("YUY2"):
    case FourCc("YUYV"):
    case FourCc("V422"):
      return CS_YUY2;
    case FourCc("UYVY"):
      return CS_UYVY;
    case FourCc("YVYU"):
      return CS_YVYU;
    case FourCc("YV12"):
      return CS_YV12 | CS_ADJ;
    case FourCc("I420"):
    case FourCc("IYUV"):
      return CS_YV12 | CS_ADJ | CS_VU;
    case BI_RGB:
      return RgbFlags(header.biBitCount);
    default:
      return 0;
  }
}

ColorSpaceId AnyFormatFlags(const BITMAPINFOHEADER& header) {
  switch (header.biCompression) {
    case FourCc("HDYC"):
      return CS_UYVY;
    case FourCc("NV12"):
      return CS_NV12;
    case FourCc("RGB5"):
      return RgbFlags(15);
    case FourCc("RGB6"):
      return RgbFlags(16);
    case BI_BITFIELDS:
      return RgbFlags(header.biBitCount);
    default:
      return CommonFormatFlags(header);
  }
}

}  // namespace

const TcolorSpaceInfo* ColorSpaceInfoByFlags(ColorSpaceId flags) {
  if ((flags & (kKindMask | CS_VU)) == (CS_YV12 | CS_VU)) return &kIyuv;
  const ColorSpaceId kinds = flags & kKindMask;
  return kinds == 0 ? nullptr : &kColorSpaces[std::bit_width(kinds) - 1];
}

const TcolorSpaceInfo* ColorSpaceInfoByFourCC(uint32_t fourcc) {
  if (fourcc == FourCc("IYUV") || fourcc == FourCc("I420")) return &kIyuv;
  const TcolorSpaceInfo* row = std::ranges::find(kColorSpaces, fourcc, &TcolorSpaceInfo::fourcc2);
  return row == std::end(kColorSpaces) ? nullptr : row;
}

char* ColorSpaceName(ColorSpaceId flags, char* buffer, size_t size) {
  if (size == 0) return buffer;
  const TcolorSpaceInfo* info = ColorSpaceInfoByFlags(flags);
  _snprintf(buffer, size, "%s%s%s%s%s", info ? info->name : "unknown",
            flags & CS_FLIPPED ? ",flipped" : "", flags & CS_INTERLACED ? ",interlaced" : "",
            flags & CS_ADJ ? ",adj" : "", flags & CS_VU ? ",VU" : "");
  buffer[size - 1] = '\0';  // _snprintf does not end a text that it cuts.
  return buffer;
}

ColorSpaceId ColorSpaceBestMatch(ColorSpaceId flags, ColorSpaceId wanted) {
  const ColorSpaceId kind = flags & kKindMask;
  const ColorSpaceId match = kind & wanted ? kind & wanted : NearestKind(kind, wanted);
  return match == 0 ? 0 : match | (flags & ~kKindMask);
}

const TcolorSpaceInfo* ColorSpaceFromHeader(ColorSpaceId& flags, int strides[kMaxPlanes],
                                            const BITMAPINFOHEADER& header) {
  const ColorSpaceId found = AnyFormatFlags(header);
  const TcolorSpaceInfo* info = ColorSpaceInfoByFlags(found);
  if (!info) return nullptr;
  flags = found;
  std::fill_n(strides, kMaxPlanes, 0);
  strides[0] = found & kRgbKinds ? PaddedRowBytes(header.biWidth, 8 * info->Bpp)
                                 : info->Bpp * header.biWidth;
  return info;
}

ColorSpaceId ColorSpaceFromHeaderChecked(const BITMAPINFOHEADER& header,
                                         std::span<const TcolorSpaceInfo* const> allowed) {
  const ColorSpaceId flags = CommonFormatFlags(header);
  const bool listed = std::ranges::find(allowed, ColorSpaceInfoByFlags(flags)) != allowed.end();
  return allowed.empty() || listed ? flags : 0;
}

void ColorSpaceAdjustPlanes(ColorSpaceId& flags, const TcolorSpaceInfo& info, uint8_t* planes[],
                            int strides[], int height) {
  if (!ColorSpaceIsPlanarYuv(flags) || !(flags & CS_ADJ)) return;
  flags &= ~CS_ADJ;
  strides[1] = strides[0] >> info.shiftX[1];
  strides[2] = strides[0] >> info.shiftX[2];
  planes[2] = planes[0] + ptrdiff_t{strides[0]} * (height >> info.shiftY[0]);
  planes[1] = planes[2] + ptrdiff_t{strides[1]} * (height >> info.shiftY[1]);
}

void ColorSpaceSwapUV(ColorSpaceId& flags, const TcolorSpaceInfo&, uint8_t* planes[],
                      int strides[]) {
  if (!ColorSpaceIsPlanarYuv(flags) || !(flags & CS_VU)) return;
  flags &= ~CS_VU;
  std::swap(planes[1], planes[2]);
  std::swap(strides[1], strides[2]);
}

void ColorSpaceVFlip(ColorSpaceId& flags, const TcolorSpaceInfo& info, uint8_t* planes[],
                     int strides[], int height) {
  if (!(flags & CS_FLIPPED)) return;
  flags &= ~CS_FLIPPED;
  for (int i = 0; i < info.numPlanes; ++i) {
    planes[i] += ptrdiff_t{strides[i]} * ((height >> info.shiftY[i]) - 1);
    strides[i] = -strides[i];
  }
}

}  // namespace YImageFilter
