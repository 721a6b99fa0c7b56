#pragma once

#include <windows.h>

#include "kzmedia/video_plugin.h"

namespace YVideo {

// Results are nonzero on success. Destruction ends the compression.
class CVideoEncoder {
 public:
  CVideoEncoder() = default;
  CVideoEncoder(const CVideoEncoder&) = delete;
  CVideoEncoder& operator=(const CVideoEncoder&) = delete;

  // Also returns 0 for a frame that the rate control drops.
  virtual int Compress(VideoCodecFrame* frame) = 0;
  // May be called more than once.
  virtual void EndCompress() = 0;
  virtual int StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) = 0;
  virtual ~CVideoEncoder() = default;
};

}  // namespace YVideo
