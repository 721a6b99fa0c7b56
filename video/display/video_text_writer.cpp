/*
 * Keeps overlay texts in a map from id to text writer and draws them into a frame in place. The
 * last format is stored beside the map, so that a writer created later starts with the same one as
 * the others. Methods that touch the map or the format take lock_, so texts may change on one
 * thread while another draws. The free functions forward to a writer and ignore a null one.
 */
#include "video/display/video_text_writer.h"

#include <new>

#include "video/display/video_display.h"

namespace YVideo {

using namespace YImageFilter;
using YBASELIB::YAutoLock;

int CVideoTextWriter::GetCount() {
  YAutoLock guard(&lock_);
  return static_cast<int>(items_.size());
}

// A null format leaves the old one in place.
void CVideoTextWriter::SetFormat(const BITMAPINFOHEADER* format) {
  if (!format) return;
  YAutoLock guard(&lock_);
  format_ = *format;
  for (const auto& [id, writer] : items_) ImgTextWriter_SetFormat(writer.get(), &format_);
}

void CVideoTextWriter::SetTextById(int id, const wchar_t* text, COLORREF colour, int sizeNum,
                                   int sizeDen, int x, int y) try {
  YAutoLock guard(&lock_);
  if (!text) {
    // Erasing an id that is not in the map does nothing.
    items_.erase(id);
    return;
  }
  // An id seen before keeps its writer and gets only new text settings; a new id needs a writer
  // and the format first.
  const auto [item, isNew] = items_.try_emplace(id);
  OwnedTextWriter& writer = item->second;
  if (isNew) {
    writer.reset(ImgTextWriter_Create());
    ImgTextWriter_SetFormat(writer.get(), &format_);
  }
  ImgTextWriter_SetTextEx(writer.get(), text, colour, sizeNum, sizeDen, x, y);
} catch (const std::bad_alloc&) {
  // The video goes on without this text.
}

// Shares id 0 with SetText, so each replaces the other's text, and null removes it.
void CVideoTextWriter::SetTextEx(const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen,
                                 int x, int y) {
  SetTextById(0, text, colour, sizeNum, sizeDen, x, y);
}

void CVideoTextWriter::SetText(const wchar_t* text) {
  constexpr COLORREF kAzure = RGB(0, 128, 255);
  SetTextEx(text, kAzure, 1, 10, 0, 0);
}

// format_ stays, so texts added afterwards need no new SetFormat.
void CVideoTextWriter::DestroyAll() {
  YAutoLock guard(&lock_);
  items_.clear();
}

void CVideoTextWriter::DrawOnFrame(uint8_t* frame, int lumaStride) {
  YAutoLock guard(&lock_);
  // The map runs in ascending order: with ids 0 and 5, text 5 is drawn after text 0.
  for (const auto& [id, writer] : items_) ImgTextWriter_Draw(writer.get(), frame, lumaStride);
}

void CVideoTextWriter::DrawTo(uint8_t* frame, int lumaStride, int dx, int dy) {
  YAutoLock guard(&lock_);
  for (const auto& [id, writer] : items_) {
    ImgTextWriter_DrawAt(writer.get(), frame, lumaStride, dx, dy);
  }
}

// Returns null when memory runs out; otherwise the caller owns the writer and ends it with
// VideoTextWriter_Destroy.
CVideoTextWriter* VideoTextWriter_Create() { return new (std::nothrow) CVideoTextWriter; }

// No other call may still be using the writer, since its lock goes with it.
void VideoTextWriter_Destroy(CVideoTextWriter* writer) { delete writer; }

int VideoTextWriter_GetCount(CVideoTextWriter* writer) { return writer ? writer->GetCount() : 0; }

void VideoTextWriter_SetFormat(CVideoTextWriter* writer, const BITMAPINFOHEADER* format) {
  if (writer) writer->SetFormat(format);
}

void VideoTextWriter_SetTextById(CVideoTextWriter* writer, int id, const wchar_t* text,
                                 COLORREF colour, int sizeNum, int sizeDen, int x, int y) {
  if (writer) writer->SetTextById(id, text, colour, sizeNum, sizeDen, x, y);
}

void VideoTextWriter_SetTextEx(CVideoTextWriter* writer, const wchar_t* text, COLORREF colour,
                               int sizeNum, int sizeDen, int x, int y) {
  if (writer) writer->SetTextEx(text, colour, sizeNum, sizeDen, x, y);
}

void VideoTextWriter_SetText(CVideoTextWriter* writer, const wchar_t* text) {
  if (writer) writer->SetText(text);
}

void VideoTextWriter_DestroyAll(CVideoTextWriter* writer) {
  if (writer) writer->DestroyAll();
}

void VideoTextWriter_DrawOnFrame(CVideoTextWriter* writer, uint8_t* frame, int lumaStride) {
  if (writer) writer->DrawOnFrame(frame, lumaStride);
}

}  // namespace YVideo
