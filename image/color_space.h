// The pixel formats that the library knows, and how they are laid out in planes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace YImageFilter {

// One kind bit and any of the modifier bits.
using ColorSpaceId = uint32_t;

inline constexpr ColorSpaceId CS_YV12 = 0x1;
inline constexpr ColorSpaceId CS_422P = 0x2;
inline constexpr ColorSpaceId CS_444P = 0x4;
inline constexpr ColorSpaceId CS_411P = 0x8;
inline constexpr ColorSpaceId CS_410P = 0x10;
inline constexpr ColorSpaceId CS_YUY2 = 0x20;
inline constexpr ColorSpaceId CS_UYVY = 0x40;
inline constexpr ColorSpaceId CS_YVYU = 0x80;
inline constexpr ColorSpaceId CS_ABGR = 0x100;
inline constexpr ColorSpaceId CS_RGBA = 0x200;
inline constexpr ColorSpaceId CS_BGR32 = 0x400;
inline constexpr ColorSpaceId CS_BGR24 = 0x800;
inline constexpr ColorSpaceId CS_BGR15 = 0x1000;
inline constexpr ColorSpaceId CS_BGR16 = 0x2000;
inline constexpr ColorSpaceId CS_RGB32 = 0x4000;
inline constexpr ColorSpaceId CS_RGB24 = 0x8000;
inline constexpr ColorSpaceId CS_RGB15 = 0x10000;
inline constexpr ColorSpaceId CS_RGB16 = 0x20000;
inline constexpr ColorSpaceId CS_PAL8 = 0x40000;
inline constexpr ColorSpaceId CS_CLJR = 0x80000;
inline constexpr ColorSpaceId CS_NV12 = 0x100000;

// The rows are stored bottom-up.
inline constexpr ColorSpaceId CS_FLIPPED = 0x80000000;
inline constexpr ColorSpaceId CS_INTERLACED = 0x40000000;
// Only plane 0 is given; V and then U follow it in the same buffer.
inline constexpr ColorSpaceId CS_ADJ = 0x20000000;
// Planes 1 and 2 are exchanged, which with CS_ADJ is the order of I420.
inline constexpr ColorSpaceId CS_VU = 0x10000000;

inline constexpr ColorSpaceId kKindMask = 0x1FFFFF;
inline constexpr ColorSpaceId kPlanarYuvKinds = CS_YV12 | CS_422P | CS_444P | CS_411P | CS_410P;
inline constexpr ColorSpaceId kRgbOrderKinds = CS_RGBA | CS_RGB32 | CS_RGB24 | CS_RGB15 | CS_RGB16;
inline constexpr ColorSpaceId kBgrOrderKinds = CS_ABGR | CS_BGR32 | CS_BGR24 | CS_BGR15 | CS_BGR16;
inline constexpr ColorSpaceId kRgbKinds = kRgbOrderKinds | kBgrOrderKinds;

constexpr ColorSpaceId ColorSpaceIsPlanarYuv(ColorSpaceId flags) { return flags & kPlanarYuvKinds; }
constexpr ColorSpaceId ColorSpaceIsRgbOrder(ColorSpaceId flags) { return flags & kRgbOrderKinds; }
constexpr ColorSpaceId ColorSpaceIsBgrOrder(ColorSpaceId flags) { return flags & kBgrOrderKinds; }

inline constexpr int kMaxPlanes = 4;

struct TcolorSpaceInfo {
  ColorSpaceId id;
  const char* name;
  int32_t Bpp;  // Bytes per pixel of plane 0.
  int32_t bpp;  // Bits per pixel of all planes together.
  int32_t numPlanes;
  // The right shifts that turn the frame's width and height into each plane's.
  int32_t shiftX[kMaxPlanes];
  int32_t shiftY[kMaxPlanes];
  int32_t black[kMaxPlanes];
  uint32_t fourcc;
  uint32_t fourcc2;  // What ColorSpaceInfoByFourCC matches.
  const GUID* subtype;
};

// The descriptors are static. Null for a format that is not known.
const TcolorSpaceInfo* ColorSpaceInfoByFlags(ColorSpaceId flags);
const TcolorSpaceInfo* ColorSpaceInfoByFourCC(uint32_t fourcc);

// For example "YV12,adj,VU", cut to fit. Returns `buffer`.
char* ColorSpaceName(ColorSpaceId flags, char* buffer, size_t size);

// The kind among `wanted` that is nearest to `flags`, with the modifiers of `flags`; or 0.
ColorSpaceId ColorSpaceBestMatch(ColorSpaceId flags, ColorSpaceId wanted);

// strides[0] is the row length of plane 0, padded for RGB; the other strides are 0. RGB is taken as
// bottom-up whatever the sign of the height. Writes nothing when it returns null.
const TcolorSpaceInfo* ColorSpaceFromHeader(ColorSpaceId& flags, int strides[kMaxPlanes],
                                            const BITMAPINFOHEADER& header);

// Knows the common formats only. 0 also when `allowed` is not empty and lacks the descriptor.
ColorSpaceId ColorSpaceFromHeaderChecked(const BITMAPINFOHEADER& header,
                                         std::span<const TcolorSpaceInfo* const> allowed);

// Each of these applies one modifier (CS_ADJ, CS_VU, CS_FLIPPED) to the planes and strides of a
// frame, and clears it. Run in this order, they leave Y, U and V in planes 0, 1 and 2, top row
// first. The first two act on planar YUV only.
void ColorSpaceAdjustPlanes(ColorSpaceId& flags, const TcolorSpaceInfo& info, uint8_t* planes[],
                            int strides[], int height);
void ColorSpaceSwapUV(ColorSpaceId& flags, const TcolorSpaceInfo& info, uint8_t* planes[],
                      int strides[]);
void ColorSpaceVFlip(ColorSpaceId& flags, const TcolorSpaceInfo& info, uint8_t* planes[],
                     int strides[], int height);

}  // namespace YImageFilter
