/*
 * Draws raw planar 4:2:0 frames in a window on the thread that delivers them. SetFormat has to
 * accept a header first, because RenderFrame drops frames that do not fit it. While there are
 * texts, window and snapshot both take the copy in textBuffer_. RenderFrame holds lock_
 * throughout, so neither format nor buffer changes midway.
 */
#include "video/display/video_render_raw.h"

#include <cstring>
#include <utility>

#include "platform/bitmap_format.h"
#include "video/coding/video_coding.h"
#include "video/display/snapshot.h"

namespace YVideo {

using YBASELIB::YAutoLock;

bool CVideoRenderRaw::Start(int handle, HWND window, const RenderNotify* notify) {
  return Attach(handle, window, notify);
}

void CVideoRenderRaw::Stop() {
  YAutoLock guard(&lock_);
  textBuffer_.reset();
  statistics_.Clear();
  render_.Reset();
}

void CVideoRenderRaw::SetNotify(const RenderNotify* notify) {
  YAutoLock guard(&lock_);
  notify_ = notify ? *notify : RenderNotify{};
}

bool CVideoRenderRaw::SetFormat(const BITMAPINFOHEADER* format) {
  YAutoLock guard(&lock_);
  if (SameHeader(*format, format_)) return true;
  if (!VideoFormat_GetI420(format, nullptr)) return false;

  format_ = *format;
  render_.SetInputFormat(&format_);
  textWriter_.SetFormat(&format_);
  // UpdateTextBuffer keeps a buffer that it finds, so one of the old size has to go first.
  textBuffer_.reset();
  if (!UpdateTextBuffer()) return false;
  Notify(RENDER_EVENT_VIDEO_INFO, handle_);
  statistics_.Restart();
  return true;
}

void CVideoRenderRaw::RenderFrame(const uint8_t* frame, uint32_t length) {
  YAutoLock guard(&lock_);
  if (!frame || !IsWholeFrame(length)) return;
  // The callback gets the frame without texts, and even while rendering is off.
  CallRawCallback(format_, frame);
  if (!renderEnabled_) return;

  const uint8_t* picture = frame;
  if (textBuffer_) {
    // IsWholeFrame has made length equal to biSizeImage, the size of this buffer, so the copy
    // fits.
    std::memcpy(textBuffer_.get(), frame, length);
    DrawTexts(textBuffer_.get(), format_.biWidth);
    picture = textBuffer_.get();
  }
  render_.Draw(picture);
  // Clearing the flag gives one save per request; a request made while rendering is off waits.
  if (std::exchange(snapshotPending_, false)) {
    SaveFrameAsBitmap(picture, length, &format_, snapshotPath_);
  }
  // A notification function hears only of the format.
  if (statistics_.CountFrame(0) && notify_.mode == kNotifyByMessage) {
    Notify(RENDER_EVENT_VIDEO_INFO, handle_);
  }
}

bool CVideoRenderRaw::Snapshot(const wchar_t* path) {
  if (!IsSnapshotPath(path)) return false;
  YAutoLock guard(&lock_);
  lstrcpynW(snapshotPath_, path, MAX_PATH);
  snapshotPending_ = true;
  return true;
}

void CVideoRenderRaw::GetVideoInfo(VideoRenderInfo* out) const {
  if (!out) return;
  *out = {.frameRate = statistics_.FrameRate(),
          .bitRate = 0,
          .codecId = 0,
          .width = static_cast<uint32_t>(format_.biWidth),
          .height = static_cast<uint32_t>(format_.biHeight)};
}

// SetFormat calls this with lock_ already held, so the lock has to be re-entrant.
bool CVideoRenderRaw::UpdateTextBuffer() {
  YAutoLock guard(&lock_);
  const bool textActive = textWriter_.GetCount() > 0 && format_.biSizeImage > 0;
  if (!textActive) {
    textBuffer_.reset();
  } else if (!textBuffer_) {
    textBuffer_ = YImageFilter::AllocateAligned(format_.biSizeImage);
  }
  return !textActive || textBuffer_;
}

// A header whose image size is too small for its sides must not make us read beyond the frame.
bool CVideoRenderRaw::IsWholeFrame(uint32_t length) const {
  // A 640 by 480 picture needs 640 * 480 * 3 / 2 = 460800 bytes, so a header that claims 230400 is
  // refused even when length agrees.
  const uint64_t needed = FrameBytes(I420Format(format_.biWidth, format_.biHeight));
  return length == format_.biSizeImage && needed > 0 && length >= needed &&
         length >= FrameBytes(format_);
}

}  // namespace YVideo
