/*
 * Asks GDI how a display stores its pixels, and compares such layouts. GetDisplayFormat produces a
 * VIDEOINFO with the picture's size and the display's layout. GetBitMasks reads the colour masks
 * of one, or supplies those that plain RGB implies, and both ConverterFormat and CheckVideoType
 * build on it to tell 16-bit layouts apart.
 */
#include "video/display/display_format.h"

#include "platform/bitmap_format.h"
#include "platform/owned.h"
#include "video/coding/video_coding.h"

namespace YVideo {

HRESULT GetDisplayFormat(const wchar_t* deviceName, SIZE picture, VIDEOINFO* info) {
  *info = {};
  BITMAPINFOHEADER& format = info->bmiHeader;
  // The bit count of 0 is also what makes the first GetDIBits below fill in the header instead of
  // a colour table.
  format = MakeBitmapFormat(BI_RGB, 0, picture.cx, picture.cy);

  const Owned<HDC, DeleteDC> display(
      CreateDCW(*deviceName ? deviceName : L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display) {
    VideoLog(L"Failed to create hdcDisplay.\n");
    return E_FAIL;
  }
  if (const Owned<HBITMAP, DeleteObject> bitmap{CreateCompatibleBitmap(display.get(), 1, 1)}) {
    // The first call fills the header, the later ones the masks or the colours behind it.
    for (int call = 0; call < 3; ++call) {
      GetDIBits(display.get(), bitmap.get(), 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&format),
                DIB_RGB_COLORS);
    }
  }
  // Bit fields are kept only at 16 bits, where they separate 5-5-5 from 5-6-5. A 32-bit display
  // that reports them becomes plain RGB, with the usual masks from GetBitMasks.
  if (format.biCompression != BI_BITFIELDS || format.biBitCount != 16)
    format.biCompression = BI_RGB;
  // GetDIBits has described the bitmap of one pixel, so the picture's size is put back before the
  // image size is computed.
  format.biWidth = picture.cx;
  format.biHeight = picture.cy;
  format.biSizeImage = static_cast<DWORD>(FrameBytes(format));
  VideoLog(L"Get Display Type,bitcount = %d,compression = %x.\n", format.biBitCount,
           format.biCompression);
  return S_OK;
}

ColourMasks GetBitMasks(const VIDEOINFO& info) {
  if (info.bmiHeader.biCompression == BI_BITFIELDS) return std::to_array(info.dwBitMasks);
  switch (info.bmiHeader.biBitCount) {
    case 16:
      // Plain RGB at 16 bits means 5-5-5; 5-6-5 has to be stated through bit fields.
      return {0x7C00, 0x03E0, 0x001F};
    case 24:
    case 32:
      return {0xFF0000, 0x00FF00, 0x0000FF};
    default:
      return {};
  }
}

BITMAPINFOHEADER ConverterFormat(const VIDEOINFO& info) {
  constexpr ColourMasks k555 = {0x7C00, 0x03E0, 0x001F};
  BITMAPINFOHEADER format = info.bmiHeader;
  // Bit fields of 5-5-5 get the FourCC instead. Every other layout, 5-6-5 among them, keeps its
  // header unchanged.
  if (format.biCompression == BI_BITFIELDS && format.biBitCount == 16 && GetBitMasks(info) == k555)
    format.biCompression = FourCc("RGB5");
  return format;
}

HRESULT CheckVideoType(const VIDEOINFO& input, const VIDEOINFO& target) {
  const BITMAPINFOHEADER& offered = input.bmiHeader;
  const BITMAPINFOHEADER& wanted = target.bmiHeader;
  // A height below 1 is refused, and with it top-down pictures. An image size of 0 is allowed, as
  // uncompressed formats may leave it out.
  const bool wellFormed = offered.biSize == sizeof(offered) && offered.biWidth >= 1 &&
                          offered.biHeight >= 1 &&
                          (offered.biSizeImage == 0 || offered.biSizeImage == FrameBytes(offered));
  const bool sameKind =
      (offered.biCompression == BI_RGB || offered.biCompression == BI_BITFIELDS) &&
      offered.biBitCount == wanted.biBitCount && offered.biPlanes == wanted.biPlanes;
  if (wanted.biBitCount < 16 || !wellFormed || !sameKind) return E_FAIL;
  // Only the order or width of the colours can differ here: 5-5-5 offered for 5-6-5 has a red mask
  // of 0x7C00 against 0xF800 and gives E_INVALIDARG.
  return GetBitMasks(input) == GetBitMasks(target) ? S_OK : E_INVALIDARG;
}

}  // namespace YVideo
