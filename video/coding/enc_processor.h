#pragma once

#include <windows.h>

#include "video/coding/video_coding.h"

namespace YVideo {

// The only writer of video packets. The encoder writes straight into the caller's buffer, behind
// the header.
class CVideoEncProcessor {
 public:
  virtual ~CVideoEncProcessor() = default;

  int Init() { return 1; }
  void Uninit() { encoder_.reset(); }

  int SetParam(const BITMAPINFOHEADER* format, const EncoderParams* settings);
  int Process(VideoCodecFrame* frame);

 private:
  OwnedVideoEncoder encoder_;
  BITMAPINFOHEADER format_ = {};
  int codecId_ = 0;
};

}  // namespace YVideo
