#include "video/display/snapshot.h"

#include <cstring>
#include <cwchar>

#include "image/aligned_memory.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "platform/owned.h"

namespace YVideo {
namespace {

using namespace YImageFilter;

constexpr WORD kBitmapSignature = 'B' | 'M' << 8;
constexpr DWORD kPixelOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
static_assert(kPixelOffset == 54);

bool WriteBitmapFile(const wchar_t* path, const BITMAPINFOHEADER& format, const uint8_t* pixels) {
  const OwnedHandle file(NullIfInvalid(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
  const auto write = [&](const void* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file.get(), data, size, &written, nullptr) && written == size;
  };
  const BITMAPFILEHEADER header = {kBitmapSignature, kPixelOffset + format.biSizeImage, 0, 0,
                                   kPixelOffset};
  return file && write(&header, sizeof(header)) && write(&format, sizeof(format)) &&
         write(pixels, format.biSizeImage);
}

}  // namespace

bool IsSnapshotPath(const wchar_t* path) { return path && wcsnlen(path, MAX_PATH) < MAX_PATH; }

bool SaveFrameAsBitmap(const uint8_t* frame, uint32_t length, const BITMAPINFOHEADER* format,
                       const wchar_t* path) {
  const BITMAPINFOHEADER bitmap = MakeBitmapFormat(BI_RGB, 24, format->biWidth, format->biHeight);
  const OwnedConverter converter(ImgConverter_Create());
  if (!ImgConverter_Init(converter.get(), format, &bitmap, FALSE)) return false;

  const AlignedArray<uint8_t> pixels = AllocateAligned(FrameBytes(bitmap));
  if (!pixels) return false;
  std::memset(pixels.get(), 0, bitmap.biSizeImage);  // For the rows' padding.
  return ImgConverter_Convert(converter.get(), frame, static_cast<int>(length), RowBytes(*format),
                              pixels.get(), RowBytes(bitmap)) > 0 &&
         WriteBitmapFile(path, bitmap, pixels.get());
}

}  // namespace YVideo
