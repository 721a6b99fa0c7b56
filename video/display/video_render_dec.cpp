#include "video/display/video_render_dec.h"

#include <cstring>

#include "platform/com_apartment.h"
#include "platform/fault_guard.h"
#include "video/display/snapshot.h"

namespace YVideo {
namespace {

using YBASELIB::YAutoLock;

bool IsReadable(const volatile uint8_t* data, uint32_t length) {
  constexpr uint32_t kPageSize = 4096;
  return RunGuarded([&] {
    for (uint64_t offset = 0; offset < length; offset += kPageSize) static_cast<void>(data[offset]);
    static_cast<void>(data[length - 1]);
  });
}

}  // namespace

bool CVideoRenderDec::Start(int handle, HWND window, const RenderNotify* notify, PacketPool* pool) {
  if (!pool || !Attach(handle, window, notify)) return false;
  buffer_.SetPool(pool);
  statistics_.Restart();
  stopEvent_.Reset();
  return stopEvent_.Handle() && YThread::Start(TRUE);
}

void CVideoRenderDec::Stop() {
  stopEvent_.Set();
  WaitForEnd();
  buffer_.FlushAll();
  YAutoLock guard(&lock_);
  lastKeyFrame_.reset();
  render_.Reset();
}

void CVideoRenderDec::InputPacket(const uint8_t* packet, uint32_t length) {
  if (!IsRunning() || !packet || length <= VideoPacketHeader::kSize) return;
  if (!IsReadable(packet, length)) return;
  if (statistics_.CountFrame(length)) Notify(RENDER_EVENT_VIDEO_INFO, handle_);
  buffer_.PushPacket(packet, length);
}

void CVideoRenderDec::Redraw() {
  YAutoLock guard(&lock_);
  if (HasPictureToShow()) render_.Draw(decoder_.Frame());
}

bool CVideoRenderDec::Snapshot(const wchar_t* path) {
  YAutoLock guard(&lock_);
  const BITMAPINFOHEADER& format = decoder_.OutputFormat();
  return IsSnapshotPath(path) && HasPictureToShow() &&
         SaveFrameAsBitmap(decoder_.Frame(), format.biSizeImage, &format, path);
}

void CVideoRenderDec::GetVideoInfo(VideoRenderInfo* out) {
  if (!out) return;
  YAutoLock guard(&streamHeaderLock_);
  *out = {.frameRate = statistics_.FrameRate(),
          .bitRate = statistics_.BitRate(),
          .codecId = static_cast<uint32_t>(streamHeader_.codecId),
          .width = static_cast<uint32_t>(streamHeader_.width),
          .height = static_cast<uint32_t>(streamHeader_.height)};
}

bool CVideoRenderDec::GetLastKeyFrame(uint8_t* out, int* length) {
  if (!length) return false;
  YAutoLock guard(&lock_);
  const int size = lastKeyFrame_ ? static_cast<int>(lastKeyFrame_->GetDataLen()) : 0;
  if (!lastKeyFrame_ || !out || *length < size) {
    *length = size;
    return false;
  }
  std::memcpy(out, lastKeyFrame_->GetPtr(), size);
  return true;
}

DWORD CVideoRenderDec::ThreadProcEx() {
  const ComApartment apartment;
  uint32_t waitMs = CVideoRenderBuffer::kPollMs;
  while (!stopEvent_.Wait(waitMs)) {
    if (const CVideoRenderBuffer::Packet packet = buffer_.GetFrame(&waitMs)) {
      DecodeAndRender(packet->GetPtr(), packet->GetDataLen());
    }
  }
  // A Windows Media decoder is a COM object, whose library may be unloaded with the apartment.
  YAutoLock guard(&lock_);
  decoder_.Close();
  return 0;
}

bool CVideoRenderDec::DecodeAndRender(const uint8_t* packet, uint32_t length) {
  const VideoPacketHeader header = VideoPacketHeader::Read(packet);
  if (header.width == 0 || header.height == 0) return false;

  YAutoLock guard(&lock_);
  if (!decoder_.Continues(header) && !(header.keyFrame && StartStream(header))) return false;
  decoder_.DecodeFrame(packet + VideoPacketHeader::kSize, length - VideoPacketHeader::kSize);
  if (header.keyFrame) lastKeyFrame_ = buffer_.CopyPacket(packet, length);

  CallRawCallback(decoder_.OutputFormat(), decoder_.Frame());
  if (renderEnabled_) {
    DrawTexts(decoder_.Frame(), header.width);
    render_.Draw(decoder_.Frame());
  }
  return true;
}

bool CVideoRenderDec::StartStream(const VideoPacketHeader& header) {
  {
    YAutoLock guard(&streamHeaderLock_);
    streamHeader_ = header;
  }
  if (!decoder_.Open(header)) return false;
  render_.SetInputFormat(&decoder_.OutputFormat());
  textWriter_.SetFormat(&decoder_.OutputFormat());
  Notify(RENDER_EVENT_VIDEO_INFO, handle_);
  return true;
}

}  // namespace YVideo
