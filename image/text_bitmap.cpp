/*
 * Draws lines of text with GDI into a memory bitmap and returns the pixels. DrawTextBitmap selects
 * the font, splits the text, measures it, draws it and reads it back, in that order, as the
 * bitmap's size depends on the font and the lines. A failure to create, measure, draw or read
 * gives an empty result. Owners free the device contexts, fonts and bitmaps, after Selection has
 * put the previous object back.
 */
#include "image/text_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>

#include "platform/bitmap_format.h"
#include "platform/owned.h"

namespace YImageFilter {
namespace {

using OwnedDc = Owned<HDC, DeleteDC>;
using Lines = std::span<const std::wstring_view>;

// Enough for text that fills a 4K frame. It keeps every size that follows within 31 bits.
constexpr int64_t kMostPixels = 1 << 28;

OwnedDc OpenDisplay() { return OwnedDc(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)); }

// Keeps an object selected into a device context while it lives.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() {
    // An object must not be deleted while it is still selected, so a Selection has to end before
    // the owner of its object does. Declaring it after the owner ensures that.
    if (previous_) SelectObject(dc_, previous_);
  }

  explicit operator bool() const { return previous_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

int CALLBACK NoteFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero stops the enumeration, as one match is enough.
  return 0;
}

struct Layout {
  int lineHeight;
  int width;
  int height;
};

// How far the selected font leans to the right over `height`. Only outline fonts have an angle.
int64_t SlantOver(HDC dc, int64_t height) {
  OUTLINETEXTMETRICW metrics = {};
  metrics.otmSize = sizeof(metrics);
  if (!GetOutlineTextMetricsW(dc, sizeof(metrics), &metrics)) return 0;
  // The angle is in tenths of a degree and negative for a lean to the right: -120 over a height of
  // 100 gives 20.
  const double radians = metrics.otmItalicAngle * std::numbers::pi / 1800;
  return -static_cast<int64_t>(std::sin(radians) * static_cast<double>(height));
}

std::optional<Layout> Measure(HDC dc, Lines lines) {
  SIZE largest = {};
  for (const std::wstring_view line : lines) {
    SIZE size = {};
    if (!GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size)) return {};
    largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
  }
  // Each line gets the height of the tallest, which is also the step between lines in DrawLines.
  const int64_t textHeight = int64_t{largest.cy} * std::ssize(lines);
  // Rounded down to a multiple of 4, then widened by 8, which leaves at least 5 spare pixels. A
  // text 101 wide with a slant of 20 gives 120 + 8 = 128.
  const int64_t width = (largest.cx + SlantOver(dc, textHeight)) / 4 * 4 + 8;
  const int64_t height = textHeight + 4;
  // Dividing avoids a product that could overflow, and the height is at least 4, so it can be a
  // divisor.
  if (width < 1 || width > kMostPixels / height) return {};
  return Layout{largest.cy, static_cast<int>(width), static_cast<int>(height)};
}

bool DrawLines(HDC dc, HBITMAP bitmap, const Layout& layout, Lines lines) {
  // Ends on return, since GetDIBits in ReadBack needs a bitmap that is not selected into a device
  // context.
  const Selection selection(dc, bitmap);
  if (!selection || !PatBlt(dc, 0, 0, layout.width, layout.height, BLACKNESS)) return false;
  SetBkColor(dc, RGB(0, 0, 0));
  SetTextColor(dc, RGB(255, 255, 255));
  int top = 0;
  for (const std::wstring_view line : lines) {
    const int length = static_cast<int>(line.size());
    // An empty line draws nothing but still takes its height.
    if (length > 0 && !TextOutW(dc, 0, top, line.data(), length)) return false;
    top += layout.lineHeight;
  }
  return true;
}

TextBitmap ReadBack(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  // The negative height asks for the top row first. At 32 bits a pixel the rows have no padding,
  // so they fill the vector exactly.
  info.bmiHeader = MakeBitmapFormat(BI_RGB, 32, width, -height);
  info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = 75;
  TextBitmap result = {width, height, std::vector<RGBQUAD>(width * height)};
  if (!GetDIBits(dc, bitmap, 0, height, result.pixels.data(), &info, DIB_RGB_COLORS)) return {};
  return result;
}

}  // namespace

void ChooseFaceName(wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  // Any return before a match leaves the empty name.
  buffer[0] = L'\0';
  const OwnedDc display = OpenDisplay();
  if (!display) return;
  for (const wchar_t* face : {L"Arial", L"宋体", L"黑体"}) {
    bool found = false;
    EnumFontsW(display.get(), face, NoteFont, reinterpret_cast<LPARAM>(&found));
    if (found) {
      lstrcpynW(buffer, face, static_cast<int>(capacity));
      return;
    }
  }
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  while (!text.empty()) {
    const std::wstring_view line = text.substr(0, text.find(L'\n'));
    lines.push_back(line);
    // Drops the line and its break, if it has one. Two breaks between a and b give a, an empty
    // line and b. The pieces point into the caller's text, which must outlive them.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
  }
  return lines;
}

TextBitmap DrawTextBitmap(std::wstring_view text, LOGFONTW font, int lineHeight) {
  const OwnedDc display = OpenDisplay();
  if (!display) return {};
  const OwnedDc canvas(CreateCompatibleDC(display.get()));
  if (!canvas) return {};
  HDC dc = canvas.get();
  SetMapMode(dc, MM_TEXT);

  // A line height of 30 at 96 dpi becomes 40, then 80 / 3, so -26. A negative value asks GDI for
  // that character height, without the internal leading.
  font.lfHeight = -(2 * MulDiv(lineHeight, GetDeviceCaps(dc, LOGPIXELSY), 72)) / 3;
  const Owned<HFONT, DeleteObject> typeface(CreateFontIndirectW(&font));
  const Selection selection(dc, typeface.get());
  if (!selection) return {};

  const std::vector<std::wstring_view> lines = SplitLines(text);
  const std::optional<Layout> layout = Measure(dc, lines);
  if (!layout) return {};
  // Made from the display, as a new memory context holds a monochrome bitmap and would give
  // another of that kind.
  const Owned<HBITMAP, DeleteObject> bitmap(
      CreateCompatibleBitmap(display.get(), layout->width, layout->height));
  if (!bitmap || !DrawLines(dc, bitmap.get(), *layout, lines)) return {};
  return ReadBack(dc, bitmap.get(), layout->width, layout->height);
}

}  // namespace YImageFilter
