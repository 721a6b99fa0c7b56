#pragma once

#include <windows.h>

#include <cstdint>

#include "image/aligned_memory.h"
#include "kzmedia/video_packet.h"
#include "video/coding/video_coding.h"

namespace YVideo {

// The decoder of a remote stream, and the picture that it last produced. What it decodes comes from
// the network, so the decoder is not trusted to survive it.
class StreamDecoder {
 public:
  StreamDecoder() = default;
  ~StreamDecoder() { Close(); }

  // Whether the packet can be decoded without a new Open: never after the decoder has faulted.
  bool Continues(const VideoPacketHeader& header) const;
  // Starts the stream of that key frame, with a black picture. A failure leaves the old picture or
  // none.
  bool Open(const VideoPacketHeader& header);
  // The picture stays.
  void Close();
  // A failure is logged, and leaves the picture as the decoder left it.
  void DecodeFrame(const uint8_t* payload, uint32_t length);

  // Null until a stream has been opened.
  uint8_t* Frame() const { return frame_.get(); }
  const BITMAPINFOHEADER& OutputFormat() const { return outputFormat_; }

 private:
  bool PrepareFrame(const BITMAPINFOHEADER& format);

  VideoPacketHeader streamHeader_;
  OwnedVideoDecoder decoder_;
  bool faulted_ = false;
  BITMAPINFOHEADER outputFormat_ = {};
  YImageFilter::AlignedArray<uint8_t> frame_;
  uint32_t frameSize_ = 0;
};

}  // namespace YVideo
