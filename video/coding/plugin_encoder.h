// The encoders that call a plug-in library.
#pragma once

#include <memory>
#include <span>

#include "video/coding/average_bitrate.h"
#include "video/coding/frame_converter.h"
#include "video/coding/video_encoder.h"

namespace YVideo {

class CVideoPluginEncoder : public CVideoEncoder {
 public:
  int Compress(VideoCodecFrame* frame) final;
  void EndCompress() final;
  int StartCompress(const BITMAPINFOHEADER* input, const EncoderParams* settings) final;
  ~CVideoPluginEncoder() override;

 protected:
  struct Traits {
    const wchar_t* name;
    std::span<const AbrRow> abrTable;
    // Otherwise the plug-in is given the caller's format, whatever it is.
    bool convertsToI420 = false;
    // Otherwise ControlEncoder applies a new quality.
    bool reopensForQuality = false;
  };

  CVideoPluginEncoder(const VideoCodecTable& table, const Traits& traits);

 private:
  int Encode(VideoCodecFrame& frame);
  void ChangeQuality(int quality);

  const VideoCodecTable& table_;
  const Traits traits_;
  BITMAPINFOHEADER format_ = {};
  EncoderParams settings_ = {};  // With the quality in force.
  void* handle_ = nullptr;
  AverageBitrate averageBitrate_;
  std::unique_ptr<FrameConverter> converter_;
};

class CVideoEncoderX264 final : public CVideoPluginEncoder {
 public:
  CVideoEncoderX264();
};

class CVideoEncoderVP8 final : public CVideoPluginEncoder {
 public:
  CVideoEncoderVP8();
};

class CVideoEncoderVP9 final : public CVideoPluginEncoder {
 public:
  CVideoEncoderVP9();
};

class CVideoEncoderXvid final : public CVideoPluginEncoder {
 public:
  CVideoEncoderXvid();
};

}  // namespace YVideo
