// The library's copies of bytes and of planes. Source and destination must not overlap.
#pragma once

#include <cstdint>

namespace YImageFilter {

// Returns `size`.
using MemcpyRoutine = int (*)(void* dst, const void* src, int size);
// Strides may be negative.
using BitBltRoutine = void (*)(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride,
                               int rowBytes, int rows);

// Chosen by TGlobalConfig.
extern MemcpyRoutine pfnImgMemcpy;
extern BitBltRoutine pfnImgBitBlt;

int ImgMemcpy_plain(void* dst, const void* src, int size);
void ImgBitBlt_plain(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int rowBytes,
                     int rows);

// The runtime's copy picks the processor's best instructions itself, and it leaves the frame in
// the cache for the step that follows, so it serves for every variant.
inline constexpr MemcpyRoutine ImgMemcpy_mmx = ImgMemcpy_plain;
inline constexpr MemcpyRoutine ImgMemcpy_mmxext = ImgMemcpy_plain;
inline constexpr MemcpyRoutine ImgMemcpy_sse = ImgMemcpy_plain;
inline constexpr BitBltRoutine ImgBitBlt_mmx = ImgBitBlt_plain;
inline constexpr BitBltRoutine ImgBitBlt_mmxext = ImgBitBlt_plain;

}  // namespace YImageFilter
