#pragma once

#include <windows.h>

#include <cstdint>

#include "frame/base/event.h"
#include "frame/base/lock.h"
#include "frame/base/thread.h"
#include "video/display/render_buffer.h"
#include "video/display/renderer_base.h"
#include "video/display/stream_decoder.h"

namespace YVideo {

// The video of one remote sender in one window. Its thread decodes and draws each packet when it is
// due, holding the renderer's lock; delivering packets never waits for that.
class CVideoRenderDec final : public RendererBase, private YBASELIB::YThread {
 public:
  ~CVideoRenderDec() override { Stop(); }

  // `pool` must outlive the renderer. After a failure, packets are dropped.
  bool Start(int handle, HWND window, const RenderNotify* notify, PacketPool* pool);
  void Stop();

  void InputPacket(const uint8_t* packet, uint32_t length);
  void SetPlaySyncTime(IPlaySyncTime* clock) { buffer_.SetExternalClock(clock); }

  void Redraw();
  // False when no file was written.
  bool Snapshot(const wchar_t* path);
  void GetVideoInfo(VideoRenderInfo* out);
  bool GetLastKeyFrame(uint8_t* out, int* length);

 private:
  DWORD ThreadProcEx() override;
  bool DecodeAndRender(const uint8_t* packet, uint32_t length);
  bool StartStream(const VideoPacketHeader& header);
  bool HasPictureToShow() const { return renderEnabled_ && decoder_.Frame(); }

  YBASELIB::YEvent stopEvent_;
  CVideoRenderBuffer buffer_;

  // Under the renderer's lock.
  StreamDecoder decoder_;
  CVideoRenderBuffer::Packet lastKeyFrame_;

  // A lock of its own, so that GetVideoInfo does not wait for a frame to be drawn.
  YBASELIB::YLock streamHeaderLock_;
  VideoPacketHeader streamHeader_;
};

}  // namespace YVideo
