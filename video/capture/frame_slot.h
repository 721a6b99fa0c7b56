// The one-frame queue between the threads of the video processor.
#pragma once

#include <cstdint>

#include "frame/base/flex_buffer.h"
#include "frame/base/pool.h"

namespace YVideo {

using FramePool = YBASELIB::YPoolTemplate<YBASELIB::YFlexBuffer>;

// One buffer: a frame that had to queue would only be late.
constexpr int kFramePoolBuffers = 1;
constexpr uint32_t kFramePoolBufferBytes = 0xC0000;
// Room beyond the frame, so that a frame of a little more than the last size needs no new block.
constexpr uint32_t kFramePoolSlack = 1024;

// Copies the frame into the free buffer and hands it on. Never waits: without a free buffer, or
// without the memory for the frame, the frame is dropped and false returned.
inline bool OfferFrame(FramePool& pool, const uint8_t* data, uint32_t length) {
  YBASELIB::YFlexBuffer* const buffer = pool.GetFree(0);
  if (!buffer) return false;
  if (length > UINT32_MAX - kFramePoolSlack || !buffer->Reserve(length + kFramePoolSlack) ||
      !buffer->SetData(data, length)) {
    pool.AddFree(buffer);
    return false;
  }
  pool.AddBusy(buffer);
  return true;
}

}  // namespace YVideo
