// The decoders that call a plug-in library.
#pragma once

#include <memory>

#include "video/coding/frame_converter.h"
#include "video/coding/video_decoder.h"

namespace YVideo {

// The plug-in writes "I420" straight into the caller's buffer; any other format is converted.
class CVideoPluginDecoder : public CVideoDecoder {
 public:
  int Decompress(VideoCodecFrame* frame) final;
  void EndDecompress() final;
  int StartDecompress(const BITMAPINFOHEADER* output) final;
  ~CVideoPluginDecoder() override;

 protected:
  CVideoPluginDecoder(const VideoCodecTable& table, const wchar_t* name)
      : table_(table), name_(name) {}

 private:
  const VideoCodecTable& table_;
  const wchar_t* const name_;
  uint64_t pictureBytes_ = 0;  // In the caller's format.
  void* handle_ = nullptr;
  std::unique_ptr<FrameConverter> converter_;
};

class CVideoDecoderXvid final : public CVideoPluginDecoder {
 public:
  CVideoDecoderXvid();
};

class CVideoDecoderFFH264 final : public CVideoPluginDecoder {
 public:
  CVideoDecoderFFH264();
};

class CVideoDecoderVP8 final : public CVideoPluginDecoder {
 public:
  CVideoDecoderVP8();
};

class CVideoDecoderVP9 final : public CVideoPluginDecoder {
 public:
  CVideoDecoderVP9();
};

}  // namespace YVideo
