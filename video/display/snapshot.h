#pragma once

#include <windows.h>

#include <cstdint>

namespace YVideo {

// Not null, and shorter than MAX_PATH.
bool IsSnapshotPath(const wchar_t* path);

// Writes a 24-bit BMP file. A frame that cannot be converted leaves an existing file as it is.
bool SaveFrameAsBitmap(const uint8_t* frame, uint32_t length, const BITMAPINFOHEADER* format,
                       const wchar_t* path);

}  // namespace YVideo
