#pragma once

#include <memory>

#include "kzmedia/video_plugin.h"
#include "plugins/skeleton/codec.h"
#include "plugins/skeleton/frame_layout.h"

namespace CodecKit {

// What a decoder handle points to. It delivers pictures of the size that it was opened with and no
// other. A packet header rounds the sides down, so up to 7 further columns and rows are cut off.
class DecoderHandle {
 public:
  bool Open(DecoderFactory factory, const BITMAPINFOHEADER& output);
  bool Decode(VideoCodecFrame& frame);

 private:
  FrameLayout layout_ = {};
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace CodecKit
