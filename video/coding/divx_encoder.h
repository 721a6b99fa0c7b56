#pragma once

#include "video/coding/divx_library.h"
#include "video/coding/video_encoder.h"

namespace YVideo {

// Starts only while g_divxConfig is loaded. The library is told neither the length of the input nor
// the capacity of the output, so Compress wants both to be a whole raw picture at least.
class CVideoEncoderDivX final : public CVideoEncoder {
 public:
  int Compress(VideoCodecFrame* frame) override;
  void EndCompress() override;
  int StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) override;
  ~CVideoEncoderDivX() override;

 private:
  BITMAPINFOHEADER format_ = {};
  DivxEncoderSettings settings_ = {};
  void* handle_ = nullptr;
};

}  // namespace YVideo
