#include "plugins/avcodec/avcodec_decoder.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "plugins/avcodec/avcodec_objects.h"

namespace CodecKit {
namespace {

// libavcodec holds its padded pictures and its scratch buffers to the same limit as the stream.
constexpr int kSideAllowance = 320;

// Whether it holds pictures back although the stream's profile never reorders them.
bool LagsInVain(const AVCodecContext& context) {
  const bool inOrder =
      context.codec_id == AV_CODEC_ID_H264
          ? (context.profile & ~FF_PROFILE_H264_CONSTRAINED) == FF_PROFILE_H264_BASELINE
          : context.profile == FF_PROFILE_MPEG4_SIMPLE;
  return inOrder && context.has_b_frames > 0;
}

std::optional<Picture> PictureOf(const AVFrame& frame) {
  if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P) {
    return std::nullopt;
  }
  return Picture{frame.width,
                 frame.height,
                 {frame.data[0], frame.data[1], frame.data[2]},
                 {frame.linesize[0], frame.linesize[1], frame.linesize[2]}};
}

// One libavcodec decoder.
class Instance {
 public:
  bool Open(AVCodecID id, int64_t maxPixels) {
    if (!av_.Allocate(avcodec_find_decoder(id))) return false;
    av_.context->max_pixels = maxPixels;
    return avcodec_open2(av_.context.get(), nullptr, nullptr) == 0;
  }

  std::optional<Picture> Decode(std::span<const uint8_t> packet) {
    int result = Send(packet);
    if (result == 0) result = avcodec_receive_frame(av_.context.get(), av_.frame.get());
    const std::optional<Picture> picture = result == 0 ? PictureOf(*av_.frame) : std::nullopt;
    const bool sound = picture ? av_.frame->decode_error_flags == 0 : result == AVERROR(EAGAIN);
    if (!sound) sawDamage_ = true;
    return picture;
  }

  bool IsSuspect() const { return sawDamage_ || LagsInVain(*av_.context); }

 private:
  // The decoders read ahead, so they get a copy with libavcodec's own padding.
  int Send(std::span<const uint8_t> packet) {
    if (packet.size() > INT_MAX) return AVERROR_INVALIDDATA;
    av_packet_unref(av_.packet.get());
    const int result = av_new_packet(av_.packet.get(), static_cast<int>(packet.size()));
    if (result != 0) return result;
    std::ranges::copy(packet, av_.packet->data);
    return avcodec_send_packet(av_.context.get(), av_.packet.get());
  }

  AvcodecObjects av_;
  bool sawDamage_ = false;
};

// What a damaged packet does to a libavcodec decoder can outlast key frames: it blemishes them, or
// the decoder lags or fails for good. So after damage, a new instance takes over with the first
// packet that it can decode by itself.
class AvcodecDecoder final : public Decoder {
 public:
  bool Open(AVCodecID id, int maxWidth, int maxHeight) {
    id_ = id;
    maxPixels_ = (maxWidth + kSideAllowance) * (maxHeight + kSideAllowance);
    return current_.Open(id_, maxPixels_);
  }

  std::optional<Picture> Decode(std::span<const uint8_t> packet) override {
    const std::optional<Picture> picture = current_.Decode(packet);
    Instance fresh;
    if (!current_.IsSuspect() || !fresh.Open(id_, maxPixels_)) return picture;
    const std::optional<Picture> freshPicture = fresh.Decode(packet);
    if (!freshPicture || fresh.IsSuspect()) return picture;
    current_ = std::move(fresh);
    return freshPicture;
  }

 private:
  AVCodecID id_ = AV_CODEC_ID_NONE;
  int64_t maxPixels_ = 0;
  Instance current_;
};

}  // namespace

std::unique_ptr<Decoder> MakeH264Decoder(int maxWidth, int maxHeight) {
  return Opened<AvcodecDecoder>(AV_CODEC_ID_H264, maxWidth, maxHeight);
}

std::unique_ptr<Decoder> MakeMpeg4Decoder(int maxWidth, int maxHeight) {
  return Opened<AvcodecDecoder>(AV_CODEC_ID_MPEG4, maxWidth, maxHeight);
}

}  // namespace CodecKit
