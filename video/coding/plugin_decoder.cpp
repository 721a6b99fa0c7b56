#include "video/coding/plugin_decoder.h"

#include <utility>

#include "platform/bitmap_format.h"
#include "video/coding/codec_configs.h"
#include "video/coding/picture_bytes.h"
#include "video/coding/video_coding.h"

namespace YVideo {

CVideoDecoderXvid::CVideoDecoderXvid() : CVideoPluginDecoder(g_xvidConfig.Table(), L"Xvid") {}

CVideoDecoderFFH264::CVideoDecoderFFH264()
    : CVideoPluginDecoder(g_ffDecConfig.H264Table(), L"FFH264") {}

CVideoDecoderVP8::CVideoDecoderVP8() : CVideoPluginDecoder(g_vp8Config.Vp8Table(), L"VP8") {}

CVideoDecoderVP9::CVideoDecoderVP9() : CVideoPluginDecoder(g_vp8Config.Vp9Table(), L"VP9") {}

CVideoPluginDecoder::~CVideoPluginDecoder() { EndDecompress(); }

int CVideoPluginDecoder::StartDecompress(const BITMAPINFOHEADER* output) {
  EndDecompress();
  BITMAPINFOHEADER i420 = *output;
  i420.biCompression = FourCc("I420");
  i420.biBitCount = 12;
  i420.biSizeImage = static_cast<DWORD>(FrameBytes(i420));

  if (output->biCompression != i420.biCompression) {
    converter_ = FrameConverter::Create(*output, i420, FrameConverter::Direction::kFromI420);
    if (!converter_) {
      VideoLog(L"Create decoder converter failed.\n");
      return 0;
    }
  }
  pictureBytes_ = converter_ ? PictureBytes(*output) : FrameBytes(i420);

  if (!table_.OpenDecoder || !table_.DecodeFrame || !table_.CloseDecoder) return 0;
  handle_ = table_.OpenDecoder(&i420);
  if (!handle_) {
    VideoLog(L"Create %s Decoder failed.\n", name_);
    return 0;
  }
  VideoLog(L"Open %s Decoder Success,Width = %d,Heigth = %d,Bitcount = %d,Compression = %d.\n",
           name_, output->biWidth, output->biHeight, output->biBitCount, output->biCompression);
  return 1;
}

int CVideoPluginDecoder::Decompress(VideoCodecFrame* frame) {
  if (!handle_ || frame->outputLength < pictureBytes_) return 0;
  VideoCodecFrame inner = *frame;
  if (converter_) {
    inner.output = converter_->Picture();
    inner.outputLength = converter_->PictureSize();
  }
  if (!table_.DecodeFrame(handle_, &inner)) return 0;

  // A plug-in may succeed without a picture, which leaves nothing to convert.
  if (!converter_ || inner.outputLength == 0) {
    frame->outputLength = inner.outputLength;
    return 1;
  }
  if (!converter_->ConvertTo(frame->output)) return 0;
  frame->outputLength = static_cast<uint32_t>(pictureBytes_);
  return 1;
}

void CVideoPluginDecoder::EndDecompress() {
  if (handle_) table_.CloseDecoder(std::exchange(handle_, nullptr));
  converter_.reset();
}

}  // namespace YVideo
