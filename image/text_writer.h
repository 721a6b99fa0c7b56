#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "image/glyph_planes.h"

namespace YImageFilter {

class CImgTextWriterBase {
 public:
  virtual ~CImgTextWriterBase() = default;

  // `dx` and `dy` move the text further from the edges that its position is measured from. Both
  // return 0, and draw nothing until there is a format and a text.
  virtual int DrawAt(uint8_t* frame, int lumaStride, int dx, int dy) = 0;
  virtual int Draw(uint8_t* frame, int lumaStride) = 0;

  // A line is about sizeNum / sizeDen of the frame's height. The position is measured from the left
  // and top edges, and where it is negative from the right and bottom. A null text, or a fraction
  // that is above 1 or has no denominator, leaves the writer without text.
  virtual void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                         int y) = 0;
  // Cyan, a tenth of the height, at the top left.
  virtual void SetText(const wchar_t* text) = 0;

  // A format that is not planar 4:2:0 is ignored.
  virtual void SetFormat(const BITMAPINFOHEADER& header) = 0;
};

// Draws lines of text, in one colour with a dark halo, into frames. GDI runs only when the text or
// the format changes; if it fails, nothing is drawn.
class CImgTextWriter : public CImgTextWriterBase {
 public:
  CImgTextWriter();

  int DrawAt(uint8_t* frame, int lumaStride, int dx, int dy) override;
  int Draw(uint8_t* frame, int lumaStride) override;
  void SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen, int x,
                 int y) override;
  void SetText(const wchar_t* text) override;
  void SetFormat(const BITMAPINFOHEADER& header) override;

 private:
  struct Style {
    bool operator==(const Style&) const = default;

    COLORREF colour = RGB(0, 255, 255);
    int sizeNum = 1;
    int sizeDen = 10;
    int x = 0;
    int y = 0;
  };

  void RenderText();

  LOGFONTW font_ = {};
  BITMAPINFOHEADER header_ = {};
  std::optional<std::wstring> text_;
  Style style_;
  std::optional<GlyphPlanes> glyphs_;
};

}  // namespace YImageFilter
