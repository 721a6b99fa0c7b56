#include "video/display/stream_decoder.h"

#include <algorithm>

#include "platform/bitmap_format.h"
#include "platform/fault_guard.h"

namespace YVideo {
namespace {

constexpr uint8_t kBlackLuma = 16;
constexpr uint8_t kNeutralChroma = 128;

BITMAPINFOHEADER OutputFormatFor(const VideoPacketHeader& header) {
  BITMAPINFOHEADER format = I420Format(header.width, header.height);
  format.biPlanes = 3;
  if (header.codecId == kVideoCodecWmv9) format.biCompression = FourCc("YV12");
  return format;
}

}  // namespace

bool StreamDecoder::Continues(const VideoPacketHeader& header) const {
  // Nobody knows what state a fault has left a decoder in: it is given nothing more, and the next
  // key frame gets a new one.
  if (!decoder_ || faulted_) return false;
  return header.codecId == streamHeader_.codecId && header.width == streamHeader_.width &&
         header.height == streamHeader_.height;
}

bool StreamDecoder::Open(const VideoPacketHeader& header) {
  Close();
  streamHeader_ = header;
  const BITMAPINFOHEADER format = OutputFormatFor(header);
  VideoLog(L"Remote Video Format Changed,Width:%d,Height:%d,CodecID:%d.\n", header.width,
           header.height, header.codecId);
  decoder_.reset(CreateVideoDecoder(header.codecId, &format));
  if (!decoder_) {
    VideoLog(L"Start Decompress Failed,Encoder Type = %d,Width = %d,Height = %d.\n", header.codecId,
             header.width, header.height);
    return false;
  }
  VideoLog(L"Created Remote Video Decoder,Width:%d,Height:%d,CodecID:%d.\n", header.width,
           header.height, header.codecId);
  if (!PrepareFrame(format)) Close();
  return decoder_ != nullptr;
}

void StreamDecoder::Close() {
  // One that faults again is given up.
  static_cast<void>(RunGuarded([this] { decoder_.reset(); }));
  faulted_ = false;
}

void StreamDecoder::DecodeFrame(const uint8_t* payload, uint32_t length) {
  VideoCodecFrame call = {payload, length, frame_.get(), frameSize_, FALSE};
  bool decoded = false;
  if (!RunGuarded([&] { decoded = DecodeVideoFrame(decoder_.get(), &call); })) faulted_ = true;
  if (!decoded) {
    VideoLog(L"Decompress Frame Failed,Encoder Type = %d,Width = %d,Height = %d,DataLen = %d.\n",
             streamHeader_.codecId, streamHeader_.width, streamHeader_.height, length);
  }
}

bool StreamDecoder::PrepareFrame(const BITMAPINFOHEADER& format) {
  if (frameSize_ < format.biSizeImage) {
    frame_.reset();
    frame_ = YImageFilter::AllocateAligned(format.biSizeImage);
    frameSize_ = frame_ ? format.biSizeImage : 0;
    if (!frame_) return false;
  }
  outputFormat_ = format;
  uint8_t* const chroma = std::fill_n(frame_.get(), format.biWidth * format.biHeight, kBlackLuma);
  std::fill(chroma, frame_.get() + format.biSizeImage, kNeutralChroma);
  return true;
}

}  // namespace YVideo
