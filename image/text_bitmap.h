// Drawing text with GDI.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace YImageFilter {

// White text on black, top row first.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<RGBQUAD> pixels;
};

// The first of our preferred faces that is installed, or the empty name, which lets GDI choose.
void ChooseFaceName(wchar_t* buffer, size_t capacity);

// At each line break; an empty piece after the last one is no line.
std::vector<std::wstring_view> SplitLines(std::wstring_view text);

// The font is sized for lines of about `lineHeight` pixels on a 96 dpi display. The
// bitmap has no pixels when GDI fails or it would be absurdly large. May throw std::bad_alloc.
TextBitmap DrawTextBitmap(std::wstring_view text, LOGFONTW font, int lineHeight);

}  // namespace YImageFilter
