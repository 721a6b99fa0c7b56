#include "video/coding/wmv9_decoder.h"

#include "video/coding/picture_bytes.h"
#include "video/coding/video_coding.h"
#include "video/coding/wmv9_color_code.h"

namespace YVideo {

using namespace WMV9Codec;

int CVideoDecoderWMV9::StartDecompress(const BITMAPINFOHEADER* output) {
  EndDecompress();
  format_ = *output;
  if (format_.biWidth == 0 || format_.biHeight == 0) {
    VideoLog(L"CVideoDecoderWMV9::StartDecompress mbiout.biout.width=%d, mbiout_biout.height=%d\n",
             format_.biWidth, format_.biHeight);
    return 0;
  }
  const WmvDecoderConfig config = {.subtype = kSubtypeWmv3,
                                   .width = format_.biWidth,
                                   .height = format_.biHeight,
                                   .frameRate = 15.0,
                                   .colorCode = DecoderColorCode(format_)};
  if (config.colorCode == ColorCode::kUnknown) return 0;
  decoder_.reset(WMVDec_Create(&config));
  return decoder_ != nullptr;
}

int CVideoDecoderWMV9::Decompress(VideoCodecFrame* frame) {
  if (!decoder_ || frame->outputLength < PictureBytes(format_)) return 0;
  auto length = static_cast<uint32_t>(PictureBytes(format_));
  if (WMVDec_Decode(decoder_.get(), frame->input, frame->inputLength, frame->output, &length) ==
      kWmvFailed) {
    return 0;
  }
  frame->outputLength = length;
  return 1;
}

}  // namespace YVideo
