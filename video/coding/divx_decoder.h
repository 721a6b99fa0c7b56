#pragma once

#include "video/coding/divx_library.h"
#include "video/coding/video_decoder.h"

namespace YVideo {

// Starts only while g_divxConfig is loaded.
class CVideoDecoderDivX final : public CVideoDecoder {
 public:
  // Sets the output length even when the library then fails.
  int Decompress(VideoCodecFrame* frame) override;
  void EndDecompress() override;
  int StartDecompress(const BITMAPINFOHEADER* output) override;
  ~CVideoDecoderDivX() override;

 private:
  void ClearOptions();

  DivxOutputFormat format_ = {};
  void* handle_ = nullptr;
};

}  // namespace YVideo
