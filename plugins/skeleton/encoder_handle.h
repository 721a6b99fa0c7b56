#pragma once

#include <memory>

#include "kzmedia/video_plugin.h"
#include "plugins/skeleton/codec.h"
#include "plugins/skeleton/frame_layout.h"

namespace CodecKit {

// What an encoder handle points to.
class EncoderHandle {
 public:
  bool Open(EncoderFactory factory, const EncoderParams& params, const BITMAPINFOHEADER& input);

  // A failure leaves the settings as they were.
  bool Control(const EncoderParams& params);

  bool Encode(VideoCodecFrame& frame);

 private:
  bool TakesInMidStream(const EncoderSettings& settings);

  EncoderFactory factory_ = nullptr;
  FrameLayout layout_ = {};
  EncoderSettings settings_ = {};
  std::unique_ptr<Encoder> encoder_;
  int keyFrameInterval_ = 0;
  int framesSinceKey_ = 0;  // The key frame included.
  bool keyFrameNeeded_ = true;
};

}  // namespace CodecKit
