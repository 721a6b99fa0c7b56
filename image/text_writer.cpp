/*
 * Keeps text rendered as glyph planes and blends them into 4:2:0 frames. SetTextEx and SetFormat
 * both call RenderText, as the glyphs depend on the text, its style and the frame height; drawing
 * only reuses the result. The old glyphs are dropped before new ones are made, so after a failure
 * DrawAt finds none and leaves the frame alone. The free functions pass calls on and skip a null
 * writer.
 */
#include "image/text_writer.h"

#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>

#include "image/frame_420.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

// In the bitmap. Larger fonts are not asked of GDI.
constexpr int kTallestLine = 1 << 16;

// Where the box begins on one axis.
int64_t BoxStart(int position, int shift, int boxSize, int frameSize) {
  if (position >= 0) return int64_t{position} + shift;
  // A negative position counts from the far edge, and the shift moves the box inwards. Position
  // -10 with shift 5 puts a box of 100 in a frame of 640 at 525, so it ends 15 before the edge.
  return int64_t{frameSize} + position - boxSize - shift;
}

}  // namespace

CImgTextWriter::CImgTextWriter() {
  font_.lfHeight = -90;
  font_.lfWeight = FW_BOLD;
  font_.lfCharSet = ANSI_CHARSET;
  font_.lfOutPrecision = OUT_STROKE_PRECIS;
  font_.lfClipPrecision = CLIP_STROKE_PRECIS;
  font_.lfQuality = DRAFT_QUALITY;
  font_.lfPitchAndFamily = VARIABLE_PITCH;
  ChooseFaceName(font_.lfFaceName, std::size(font_.lfFaceName));
}

int CImgTextWriter::DrawAt(uint8_t* frame, int lumaStride, int dx, int dy) {
  if (!glyphs_ || !HasPicture(header_, frame, lumaStride)) return 0;
  const int width = header_.biWidth;
  const int height = header_.biHeight;
  const int64_t left = BoxStart(style_.x, dx, glyphs_->y.width, width);
  const int64_t top = BoxStart(style_.y, dy, glyphs_->y.height, height);

  Frame420 picture(frame, height, lumaStride);
  // YV12 stores V before U, so after the swap plane 1 is U, as the blending below expects.
  if (header_.biCompression == FourCc("YV12")) std::swap(picture.planes[1], picture.planes[2]);
  const auto chroma = [&](int plane) {
    return FramePlane{picture.planes[plane], picture.strides[plane], width >> 1, height >> 1};
  };
  BlendLuma(glyphs_->y, {frame, lumaStride, width, height}, left, top);
  // Chroma has half the resolution, so the start of the box is halved too. The shift rounds down
  // for negative starts as well: -3 becomes -2.
  BlendChroma(glyphs_->u, chroma(1), left >> 1, top >> 1);
  BlendChroma(glyphs_->v, chroma(2), left >> 1, top >> 1);
  return 0;
}

int CImgTextWriter::Draw(uint8_t* frame, int lumaStride) { return DrawAt(frame, lumaStride, 0, 0); }

void CImgTextWriter::SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen,
                               int x, int y) {
  const Style style = {colour, sizeNum, sizeDen, x, y};
  // Repeating a request keeps the glyphs, so a caller can set the same text for each frame without
  // a new GDI rendering.
  if (text && text_ == text && style == style_) return;
  glyphs_.reset();
  text_.reset();
  // text_ is empty by now, so a refused request cannot pass for an unchanged one in the next call.
  if (!text || sizeDen == 0 || sizeNum > sizeDen) return;
  try {
    text_ = text;
  } catch (const std::bad_alloc&) {
    return;
  }
  style_ = style;
  RenderText();
}

void CImgTextWriter::SetText(const wchar_t* text) {
  const Style style;
  SetTextEx(text, style.colour, style.sizeNum, style.sizeDen, style.x, style.y);
}

void CImgTextWriter::SetFormat(const BITMAPINFOHEADER& header) {
  // A format that is not planar 4:2:0 leaves the earlier header and its glyphs in use.
  if (!IsPlanar420(header.biCompression) || SameHeader(header, header_)) return;
  header_ = header;
  RenderText();
}

void CImgTextWriter::RenderText() {
  glyphs_.reset();
  if (!text_ || header_.biHeight < 1 || header_.biHeight > kTallestLine) return;
  // Multiplying before dividing, in 64 bits, keeps the precision. A size of 1 / 20 at a frame
  // height of 480 gives 24 times kOversampling.
  const int64_t lineHeight =
      int64_t{style_.sizeNum} * header_.biHeight * GlyphPlanes::kOversampling / style_.sizeDen;
  if (std::abs(lineHeight) > kTallestLine) return;
  try {
    const TextBitmap bitmap = DrawTextBitmap(*text_, font_, static_cast<int>(lineHeight));
    glyphs_ = GlyphPlanes::Build(bitmap, ColorToYuv(style_.colour));
  } catch (const std::bad_alloc&) {
    // Like any other failure here, it leaves nothing to draw.
  }
}

CImgTextWriter* ImgTextWriter_Create() { return new (std::nothrow) CImgTextWriter; }

void ImgTextWriter_SetFormat(CImgTextWriter* writer, const BITMAPINFOHEADER* format) {
  // `format` is read without a check, so it must not be null when there is a writer.
  if (writer) writer->SetFormat(*format);
}

void ImgTextWriter_SetText(CImgTextWriter* writer, const wchar_t* text) {
  if (writer) writer->SetText(text);
}

void ImgTextWriter_SetTextEx(CImgTextWriter* writer, const wchar_t* text, COLORREF colour,
                             int sizeNum, int sizeDen, int x, int y) {
  if (writer) writer->SetTextEx(text, colour, sizeNum, sizeDen, x, y);
}

void ImgTextWriter_Draw(CImgTextWriter* writer, uint8_t* frame, int lumaStride) {
  if (writer) writer->Draw(frame, lumaStride);
}

void ImgTextWriter_DrawAt(CImgTextWriter* writer, uint8_t* frame, int lumaStride, int dx, int dy) {
  if (writer) writer->DrawAt(frame, lumaStride, dx, dy);
}

// Clears the caller's pointer, so a second call deletes null, which does nothing. `writer` itself
// must not be null.
void ImgTextWriter_Destroy(CImgTextWriter** writer) { delete std::exchange(*writer, nullptr); }

}  // namespace YImageFilter
