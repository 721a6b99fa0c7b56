#include "plugins/avcodec/avcodec_decoder.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "plugins/avcodec/avcodec_objects.h"

namespace CodecKit {
namespace {

// libavcodec holds its padded pictures and its scratch buffers to the same limit as the stream.
constexpr int kSideAllowance = 320;

// One libavcodec decoder.
class Context {
 public:
  bool Open(AVCodecID id, int64_t maxPixels) {
    if (!av_.Allocate(avcodec_find_decoder(id))) return false;
    av_.context->max_pixels = maxPixels;
    return avcodec_open2(av_.context.get(), nullptr, nullptr) == 0;
  }

  // Null when no picture comes out.
  const AVFrame* Decode(std::span<const uint8_t> packet) {
    // The decoders read ahead, so they get a copy with libavcodec's own padding.
    av_packet_unref(av_.packet.get());
    if (packet.size() > INT_MAX ||
        av_new_packet(av_.packet.get(), static_cast<int>(packet.size())) != 0) {
      return nullptr;
    }
    std::ranges::copy(packet, av_.packet->data);
    const bool decoded = avcodec_send_packet(av_.context.get(), av_.packet.get()) == 0 &&
                         avcodec_receive_frame(av_.context.get(), av_.frame.get()) == 0;
    return decoded ? av_.frame.get() : nullptr;
  }

  // Whether it holds pictures back although the stream's profile never reorders them.
  bool LagsInVain() const {
    const AVCodecContext& context = *av_.context;
    const bool inOrder =
        context.codec_id == AV_CODEC_ID_H264
            ? (context.profile & ~FF_PROFILE_H264_CONSTRAINED) == FF_PROFILE_H264_BASELINE
            : context.profile == FF_PROFILE_MPEG4_SIMPLE;
    return inOrder && context.has_b_frames > 0;
  }

 private:
  AvcodecObjects av_;
};

class AvcodecDecoder final : public Decoder {
 public:
  bool Open(AVCodecID id, int maxWidth, int maxHeight) {
    id_ = id;
    maxPixels_ = (maxWidth + kSideAllowance) * (maxHeight + kSideAllowance);
    return context_.Open(id_, maxPixels_);
  }

  std::optional<Picture> Decode(std::span<const uint8_t> packet) override {
    const AVFrame* frame = context_.Decode(packet);

    // One damaged header can make a decoder lag for good. A new one takes over at a key frame.
    if (Context fresh; context_.LagsInVain() && fresh.Open(id_, maxPixels_)) {
      if (const AVFrame* const prompt = fresh.Decode(packet)) {
        context_ = std::move(fresh);
        frame = prompt;
      }
    }

    if (!frame || (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P)) {
      return std::nullopt;
    }
    return Picture{frame->width,
                   frame->height,
                   {frame->data[0], frame->data[1], frame->data[2]},
                   {frame->linesize[0], frame->linesize[1], frame->linesize[2]}};
  }

 private:
  AVCodecID id_ = AV_CODEC_ID_NONE;
  int64_t maxPixels_ = 0;
  Context context_;
};

}  // namespace

std::unique_ptr<Decoder> MakeH264Decoder(int maxWidth, int maxHeight) {
  return Opened<AvcodecDecoder>(AV_CODEC_ID_H264, maxWidth, maxHeight);
}

std::unique_ptr<Decoder> MakeMpeg4Decoder(int maxWidth, int maxHeight) {
  return Opened<AvcodecDecoder>(AV_CODEC_ID_MPEG4, maxWidth, maxHeight);
}

}  // namespace CodecKit
