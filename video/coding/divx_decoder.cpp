#include "video/coding/divx_decoder.h"

#include <utility>

#include "video/coding/codec_configs.h"
#include "video/coding/picture_bytes.h"
#include "video/coding/video_coding.h"

namespace YVideo {

CVideoDecoderDivX::~CVideoDecoderDivX() { EndDecompress(); }

int CVideoDecoderDivX::StartDecompress(const BITMAPINFOHEADER* output) {
  EndDecompress();
  const DivxFunction decore = g_divxConfig.Decore();
  uint32_t noSettings[4] = {};
  if (!decore || decore(&handle_, kDecoreCreate, noSettings, nullptr) != 0) return 0;
  if (output->biWidth == 0 || output->biHeight == 0) {
    VideoLog(L"CVideoDecoderDivX::StartDecompress mbiout.biout.width=%d, mbiout_biout.height=%d\n",
             output->biWidth, output->biHeight);
    return 0;
  }
  format_ = output->biBitCount == 16 ? DivxOutputFormat{*output, {0xF800, 0x07E0, 0x001F}}
                                     : DivxOutputFormat{*output, {}};
  const int result = decore(handle_, kDecoreSetOutput, &format_, nullptr);
  ClearOptions();
  return result == 0;
}

// Sets to 0 those of the first four options that the library has.
void CVideoDecoderDivX::ClearOptions() {
  const DivxFunction decore = g_divxConfig.Decore();
  for (const uint32_t option : {0, 1, 2, 3}) {
    uint32_t number = kDivxReadOption + option;
    int32_t value = 0;
    if (decore(handle_, kDecoreOption, &number, &value) != 0) continue;
    number = option;
    value = 0;
    decore(handle_, kDecoreOption, &number, &value);
  }
}

int CVideoDecoderDivX::Decompress(VideoCodecFrame* frame) {
  if (!handle_ || frame->outputLength < PictureBytes(format_.header)) return 0;
  frame->outputLength = static_cast<uint32_t>(PictureBytes(format_.header));
  DivxDecoderFrame call = {frame->output, frame->input, frame->inputLength, 1, 0};
  return g_divxConfig.Decore()(handle_, kDecoreDecode, &call, nullptr) == 0;
}

void CVideoDecoderDivX::EndDecompress() {
  if (!handle_) return;
  g_divxConfig.Decore()(std::exchange(handle_, nullptr), kDecoreRelease, nullptr, nullptr);
}

}  // namespace YVideo
