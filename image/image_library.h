// The flat interface of the image library.
//
// A frame is a pointer to its first plane and that plane's stride in bytes. A planar 4:2:0 frame is
// one buffer: Y, then two chroma planes of half the width, height and stride, U first for "I420"
// and "IYUV", V first for "YV12". RGB frames are bottom-up.
//
// Create returns null when there is no memory. Every other entry does nothing for a null handle and
// returns 0 if it has a result. Nothing is locked: an object is used by one thread at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace YImageFilter {

class CColorEnhancement;
class CImgConverter;
class CImgDenoiseFilter;
class CImgSharpenFilter;
class CImgTextWriter;

// Formats

enum ImgFormatType : int {
  kImgFormatI420 = 1,
  kImgFormatYv12 = 2,
  kImgFormatYuyv = 3,
  kImgFormatUyvy = 4,
  kImgFormatRgb555 = 5,
  kImgFormatRgb565 = 6,
  kImgFormatRgb24 = 7,
  kImgFormatRgb32 = 8,
  kImgFormatNv21 = 9,
  kImgFormatNv12 = 10,
};

// 1 for "YV12", "I420" and "IYUV". `out`, which may be null, receives `in` itself when the result
// is 1, and the header of an I420 frame of the same size when it is 0.
int ImgFormat_IsPlanar420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out);
// Looks at biCompression only.
int ImgFormat_IsSupported(const BITMAPINFOHEADER* header);
// 0 when `type` is no ImgFormatType. The image size is that of rows without padding.
int ImgMakeFormat(int type, int width, int height, BITMAPINFOHEADER* out);

// Returns `size`.
int ImgMemcpy(void* dst, const void* src, int size);

// Deinterlacing, in place

void ImgDeinterlace420(uint8_t* frame, int width, int height);
void ImgDeinterlacePacked(uint8_t* frame, int width, int height, int bitCount);

// Text overlay

CImgTextWriter* ImgTextWriter_Create();
void ImgTextWriter_SetFormat(CImgTextWriter* writer, const BITMAPINFOHEADER* format);
void ImgTextWriter_SetText(CImgTextWriter* writer, const wchar_t* text);
void ImgTextWriter_SetTextEx(CImgTextWriter* writer, const wchar_t* text, COLORREF colour,
                             int sizeNum, int sizeDen, int x, int y);
void ImgTextWriter_Draw(CImgTextWriter* writer, uint8_t* frame, int lumaStride);
void ImgTextWriter_DrawAt(CImgTextWriter* writer, uint8_t* frame, int lumaStride, int dx, int dy);
// Sets the handle to null.
void ImgTextWriter_Destroy(CImgTextWriter** writer);

struct TextWriterDeleter {
  void operator()(CImgTextWriter* writer) const { ImgTextWriter_Destroy(&writer); }
};
using OwnedTextWriter = std::unique_ptr<CImgTextWriter, TextWriterDeleter>;

// Conversion between formats. A converter does not scale.

CImgConverter* ImgConverter_Create();
// 0 for an unknown format, a width or height below 1, or an output smaller than the input. NV12 and
// NV21 pair only with planar 4:2:0, and there the output may be smaller but not larger. `flip`
// turns the picture upside down. Repeating the last call costs nothing.
int ImgConverter_Init(CImgConverter* converter, const BITMAPINFOHEADER* in,
                      const BITMAPINFOHEADER* out, int flip);
// The frame starts at `src`. The result is the number of rows converted: 0 when any plane of the
// frame at `srcStride` would end beyond `srcSize` bytes or `srcStride` is negative, and for a pair
// without a routine, such as two kinds of RGB. Every format converts to and from planar 4:2:0.
// For NV12 and NV21 the result is libyuv's status instead, in which 0 is success and -1 a refusal,
// also where Init built no route, and a stride shorter than the width is refused on the way from
// planar 4:2:0. Between equal formats with equal strides, exactly `srcSize` bytes are copied, and
// `dst` must hold them.
int ImgConverter_Convert(CImgConverter* converter, const uint8_t* src, int srcSize, int srcStride,
                         uint8_t* dst, int dstStride);
// `size` is that of the input. The buffer must also hold the output, whose rows are not padded.
int ImgConverter_ConvertInPlace(CImgConverter* converter, uint8_t* buffer, int size, int srcStride);
// Leaves the handle as it is.
void ImgConverter_Destroy(CImgConverter** converter);

struct ConverterDeleter {
  void operator()(CImgConverter* converter) const { ImgConverter_Destroy(&converter); }
};
using OwnedConverter = std::unique_ptr<CImgConverter, ConverterDeleter>;

// Filters for planar 4:2:0 frames. They work in place, and pass a frame untouched when its size is
// not the image size of their format, or when its planes at `lumaStride` would leave its `size`
// bytes; the colour enhancement only in the second case.

CImgDenoiseFilter* ImgDenoise_Create();
int ImgDenoise_Init(CImgDenoiseFilter* filter, const BITMAPINFOHEADER* format);
void ImgDenoise_SetStrength(CImgDenoiseFilter* filter, int strength);
void ImgDenoise_Process(CImgDenoiseFilter* filter, uint8_t* frame, int size, int lumaStride);
void ImgDenoise_Destroy(CImgDenoiseFilter* filter);

CImgSharpenFilter* ImgSharpen_Create();
int ImgSharpen_Init(CImgSharpenFilter* filter, const BITMAPINFOHEADER* format);
void ImgSharpen_Process(CImgSharpenFilter* filter, uint8_t* frame, int size, int lumaStride);
void ImgSharpen_Destroy(CImgSharpenFilter* filter);

CColorEnhancement* ImgColorEnhance_Create();
int ImgColorEnhance_Init(CColorEnhancement* filter, const BITMAPINFOHEADER* format);
void ImgColorEnhance_Process(CColorEnhancement* filter, uint8_t* frame, int size, int lumaStride);
void ImgColorEnhance_Destroy(CColorEnhancement* filter);

}  // namespace YImageFilter
