#include "video/coding/enc_processor.h"

#include <memory>
#include <new>

#include "frame/base/clock.h"

namespace YVideo {

int CVideoEncProcessor::SetParam(const BITMAPINFOHEADER* format, const EncoderParams* settings) {
  encoder_.reset();
  const int width = format->biWidth;
  const int height = format->biHeight;
  if (VideoPacketHeader::CanDescribe(width) && VideoPacketHeader::CanDescribe(height)) {
    encoder_.reset(CreateVideoEncoder(settings, format));
  }
  if (!encoder_) {
    VideoLog(L"Open Video Encoder %d failed,width = %d,height = %d.\n", settings->CodecID, width,
             height);
    return 0;
  }
  // Only an encoder that opened changes the frames that Process takes.
  format_ = *format;
  codecId_ = settings->CodecID;
  VideoLog(
      L"<CVideoEncProcessor::SetParam>,Width = %d,Height = %d,FrameRate = %d,KeyFrameInterval = %d,"
      L"CodecID = %d,Mode = %d,Bitrate = %d,VBRQuality = %d.\n",
      width, height, settings->FrameRate, settings->KeyFrameInterval, codecId_, settings->Mode,
      settings->Bitrate, settings->VBRQuality);
  return 1;
}

int CVideoEncProcessor::Process(VideoCodecFrame* frame) {
  constexpr uint32_t kHeaderSize = VideoPacketHeader::kSize;
  // Without an encoder the kept format is that of an older one, or none: the caller's frames are
  // of the size that failed to open, and a message for each of them would tell nothing new.
  if (!encoder_) return 0;
  if (frame->inputLength != format_.biSizeImage) {
    VideoLog(L"<CVideoEncProcessor::Process>,Invalid frame size %d,correct size = %d.\n",
             frame->inputLength, format_.biSizeImage);
    return 0;
  }
  if (!frame->input || !frame->output || frame->outputLength < kHeaderSize) return 0;

  VideoCodecFrame payload = *frame;
  payload.output += kHeaderSize;
  payload.outputLength -= kHeaderSize;
  if (!EncodeVideoFrame(encoder_.get(), &payload)) {
    VideoLog(L"<CVideoCapEncDS::ProcessCaptureData>,Compress failed!\n");
    return 0;
  }

  const VideoPacketHeader header = {.codecId = codecId_,
                                    .keyFrame = (payload.keyFrame & 1) != 0,
                                    .width = format_.biWidth,
                                    .height = format_.biHeight,
                                    .timeMs = YBASELIB::NowMs()};
  header.Write(frame->output);
  frame->outputLength = kHeaderSize + payload.outputLength;
  frame->keyFrame = payload.keyFrame;
  return 1;
}

CVideoEncProcessor* VideoEncProcessor_Create() {
  std::unique_ptr<CVideoEncProcessor> processor(new (std::nothrow) CVideoEncProcessor);
  return processor && processor->Init() ? processor.release() : nullptr;
}

void VideoEncProcessor_Destroy(CVideoEncProcessor* processor) {
  if (processor) processor->Uninit();
  delete processor;
}

int VideoEncProcessor_SetParam(CVideoEncProcessor* processor, const BITMAPINFOHEADER* format,
                               const EncoderParams* settings) {
  return processor && format && settings ? processor->SetParam(format, settings) : 0;
}

int VideoEncProcessor_Process(CVideoEncProcessor* processor, VideoCodecFrame* frame) {
  return processor && frame ? processor->Process(frame) : 0;
}

}  // namespace YVideo
