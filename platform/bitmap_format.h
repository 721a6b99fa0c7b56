// The arithmetic of BITMAPINFOHEADER.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The biCompression of a format such as "I420".
constexpr DWORD FourCc(const char (&name)[5]) {
  return static_cast<DWORD>(name[0] | name[1] << 8 | name[2] << 16 | name[3] << 24);
}

constexpr bool IsPlanar420(DWORD compression) {
  return compression == FourCc("I420") || compression == FourCc("IYUV") ||
         compression == FourCc("YV12");
}

// A plane of luma, then one in which U and V alternate.
constexpr bool IsSemiPlanar420(DWORD compression) {
  return compression == FourCc("NV12") || compression == FourCc("NV21");
}

constexpr bool IsPacked422(DWORD compression) {
  return compression == FourCc("YUY2") || compression == FourCc("YUYV") ||
         compression == FourCc("V422") || compression == FourCc("YVYU") ||
         compression == FourCc("UYVY") || compression == FourCc("HDYC");
}

constexpr bool IsRgb(DWORD compression) {
  return compression == BI_RGB || compression == BI_BITFIELDS || compression == FourCc("RGB5") ||
         compression == FourCc("RGB6") || compression == FourCc("RGBA");
}

// In all of their fields.
inline bool SameHeader(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
  return std::memcmp(&a, &b, sizeof(BITMAPINFOHEADER)) == 0;
}

// The bits that a pixel takes in memory. biBitCount may say less: it is 15 for a kind of 16-bit
// RGB, and the FourCC of an uncompressed format decides its layout whatever the count.
constexpr int StoredBitCount(const BITMAPINFOHEADER& format) {
  const DWORD compression = format.biCompression;
  const auto atLeast = [&](int bits) { return std::max<int>(format.biBitCount, bits); };
  if (IsPlanar420(compression) || IsSemiPlanar420(compression)) return atLeast(12);
  if (IsPacked422(compression) || compression == FourCc("RGB5") || compression == FourCc("RGB6")) {
    return atLeast(16);
  }
  return format.biBitCount == 15 ? 16 : format.biBitCount;
}

// The length of an RGB row, which is padded to a multiple of 4 bytes.
constexpr int PaddedRowBytes(int width, int bitCount) {
  return static_cast<int>((int64_t{width} * bitCount + 31) / 32 * 4);
}

// The distance between the rows of a frame; for planar formats, between those of the luma.
constexpr int RowBytes(const BITMAPINFOHEADER& format) {
  const int bitCount = StoredBitCount(format);
  if (IsRgb(format.biCompression)) return PaddedRowBytes(format.biWidth, bitCount);
  return bitCount / 8 * format.biWidth;
}

// The bytes that a frame takes, whatever biSizeImage says.
constexpr uint64_t FrameBytes(const BITMAPINFOHEADER& format) {
  const auto magnitude = [](int64_t side) -> uint64_t { return side < 0 ? -side : side; };
  const uint64_t rowBits = magnitude(format.biWidth) * StoredBitCount(format);
  const uint64_t rows = magnitude(format.biHeight);
  return IsRgb(format.biCompression) ? (rowBits + 31) / 32 * 4 * rows : rowBits * rows / 8;
}

// A header of one plane, with its image size.
constexpr BITMAPINFOHEADER MakeBitmapFormat(DWORD compression, int bitCount, int width,
                                            int height) {
  BITMAPINFOHEADER format = {};
  format.biSize = sizeof(format);
  format.biWidth = width;
  format.biHeight = height;
  format.biPlanes = 1;
  format.biBitCount = static_cast<WORD>(bitCount);
  format.biCompression = compression;
  format.biSizeImage = static_cast<DWORD>(FrameBytes(format));
  return format;
}

constexpr BITMAPINFOHEADER I420Format(int width, int height) {
  return MakeBitmapFormat(FourCc("I420"), 12, width, height);
}
