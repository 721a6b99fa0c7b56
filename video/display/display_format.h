// The pixel format of a display.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <array>

namespace YVideo {

// The format of a picture of that size on the display device of that name, or on the default one
// for an empty name. After a failure it has the size and no bits per pixel.
HRESULT GetDisplayFormat(const wchar_t* deviceName, SIZE picture, VIDEOINFO* info);

// Red, green and blue; all zero for a format with a palette.
using ColourMasks = std::array<DWORD, 3>;
ColourMasks GetBitMasks(const VIDEOINFO& info);

// The header under which the image library writes pictures in the layout of `info`. The library
// takes 16 bits with bit fields for 5-6-5 whatever the masks say.
BITMAPINFOHEADER ConverterFormat(const VIDEOINFO& info);

// S_OK when `input` could be copied to `target` as it is; E_INVALIDARG when only the masks differ.
HRESULT CheckVideoType(const VIDEOINFO& input, const VIDEOINFO& target);

}  // namespace YVideo
