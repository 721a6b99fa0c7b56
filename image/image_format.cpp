/*
 * Classifies bitmap headers by biCompression and fills in headers for the library's format
 * numbers. ImgMakeFormat and ImgIsPlanar420 both put the width and height into the header first
 * and then let SetFormatType complete it, which works out the image size from them.
 */
#include "image/image_format.h"

#include <algorithm>
#include <iterator>

#include "image/image_library.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

struct FormatType {
  ImgFormatType type;
  uint32_t compression;
  WORD planes;
  // Bits of one pixel over all planes together, so the image size is not multiplied by `planes`.
  WORD bitCount;
};

constexpr FormatType kFormatTypes[] = {
    {kImgFormatI420, FourCc("I420"), 3, 12},   {kImgFormatYv12, FourCc("YV12"), 3, 12},
    {kImgFormatYuyv, FourCc("YUYV"), 1, 16},   {kImgFormatUyvy, FourCc("UYVY"), 1, 16},
    {kImgFormatRgb555, FourCc("RGB5"), 1, 16}, {kImgFormatRgb565, FourCc("RGB6"), 1, 16},
    {kImgFormatRgb24, BI_RGB, 1, 24},          {kImgFormatRgb32, BI_RGB, 1, 32},
    {kImgFormatNv21, FourCc("NV21"), 2, 12},   {kImgFormatNv12, FourCc("NV12"), 2, 12},
};

// Also holds names, such as IYUV, that no format number produces.
constexpr uint32_t kSupportedFormats[] = {
    BI_RGB,         BI_BITFIELDS,   FourCc("RGB5"), FourCc("RGB6"), FourCc("RGBA"), FourCc("I420"),
    FourCc("IYUV"), FourCc("YV12"), FourCc("YUYV"), FourCc("YUY2"), FourCc("V422"), FourCc("YVYU"),
    FourCc("UYVY"), FourCc("HDYC"), FourCc("NV21"), FourCc("NV12"),
};

// Keeps the width and the height.
bool SetFormatType(int type, BITMAPINFOHEADER& header) {
  const FormatType* format = std::ranges::find(kFormatTypes, type, &FormatType::type);
  if (format == std::end(kFormatTypes)) return false;
  header.biCompression = format->compression;
  header.biPlanes = format->planes;
  header.biBitCount = format->bitCount;
  // 64 bits keep the product from overflowing before the division. 640 x 480 at 12 bits gives
  // 3686400 / 8 = 460800 bytes.
  header.biSizeImage =
      static_cast<DWORD>(int64_t{header.biWidth} * header.biHeight * format->bitCount / 8);
  return true;
}

}  // namespace

bool ImgIsPlanar420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out) {
  // Read before `out` is written, so both pointers may name the same header.
  const bool planar = IsPlanar420(in->biCompression);
  if (out) {
    *out = *in;
    if (!planar) SetFormatType(kImgFormatI420, *out);
  }
  return planar;
}

bool ImgIsSupportedFormat(const BITMAPINFOHEADER* header) {
  return std::ranges::find(kSupportedFormats, header->biCompression) != std::end(kSupportedFormats);
}

int ImgFormat_IsPlanar420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out) {
  return ImgIsPlanar420(in, out);
}

int ImgFormat_IsSupported(const BITMAPINFOHEADER* header) { return ImgIsSupportedFormat(header); }

int ImgMakeFormat(int type, int width, int height, BITMAPINFOHEADER* out) {
  *out = MakeBitmapFormat(0, 0, width, height);
  // `out` has been written by now, even when the type is unknown and the result is 0.
  return SetFormatType(type, *out);
}

}  // namespace YImageFilter
