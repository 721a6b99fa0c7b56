#pragma once

#include "platform/owned.h"
#include "video/coding/average_bitrate.h"
#include "video/coding/video_encoder.h"
#include "video/coding/wmv9/wmv9_codec.h"

namespace YVideo {

// Produces WmvPackets. It enters a COM apartment on the thread that starts it, and leaves that
// apartment only if the same thread ends it.
class CVideoEncoderWMV9 final : public CVideoEncoder {
 public:
  int Compress(VideoCodecFrame* frame) override;
  void EndCompress() override;
  int StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) override;
  ~CVideoEncoderWMV9() override;

 private:
  void ChangeQuality(int quality);

  BITMAPINFOHEADER format_ = {};
  WMV9Codec::WmvEncoderConfig config_;  // With the quality in force.
  Owned<WMV9Codec::TWMVEncodec*, WMV9Codec::WMVEnc_Close> encoder_;
  AverageBitrate averageBitrate_{L"WMV9", kWmv9AbrTable};
  DWORD comThreadId_ = 0;  // The thread on which this object entered COM, if it has.
};

}  // namespace YVideo
