#pragma once

#include "platform/owned.h"
#include "video/coding/video_decoder.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace YVideo {

// Decodes WmvPackets. The calling thread must have entered COM. The codec object is only created
// with the first key frame, so a missing one shows in Decompress.
class CVideoDecoderWMV9 final : public CVideoDecoder {
 public:
  int Decompress(VideoCodecFrame* frame) override;
  void EndDecompress() override { decoder_.reset(); }
  int StartDecompress(const BITMAPINFOHEADER* output) override;

 private:
  BITMAPINFOHEADER format_ = {};
  Owned<WMV9Codec::TWMVDecodec*, WMV9Codec::WMVDec_Close> decoder_;
};

}  // namespace YVideo
