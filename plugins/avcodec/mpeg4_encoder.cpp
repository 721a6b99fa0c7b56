#include "plugins/avcodec/mpeg4_encoder.h"

#include <climits>

#include "plugins/avcodec/avcodec_objects.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace CodecKit {
namespace {

constexpr int kCoarsestQuantizer = 31;
constexpr int kFinestQuantizer = 2;

class Mpeg4Encoder final : public Encoder {
 public:
  bool Open(const EncoderSettings& settings) {
    if (!av_.Allocate(avcodec_find_encoder(AV_CODEC_ID_MPEG4))) return false;
    AVCodecContext& context = *av_.context;
    av_.frame->width = context.width = settings.width;
    av_.frame->height = context.height = settings.height;
    av_.frame->format = context.pix_fmt = AV_PIX_FMT_YUV420P;
    av_.frame->pts = 0;
    context.time_base = {1, settings.frameRate};
    context.max_b_frames = 0;
    context.qmin = kFinestQuantizer;
    context.qmax = kCoarsestQuantizer;

    // Key frames come on request only; at normal strictness there would be one every 600 frames.
    context.gop_size = INT_MAX;
    context.strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    av_opt_set_int(&context, "sc_threshold", INT_MAX, AV_OPT_SEARCH_CHILDREN);

    if (settings.constantBitrate) {
      // A buffer of one second. A strictly constant rate would fill still scenes with stuffing.
      context.bit_rate = context.bit_rate_tolerance = context.rc_buffer_size = settings.bitrate;
      context.rc_max_rate = context.bit_rate * 5 / 4;
    } else {
      context.flags |= AV_CODEC_FLAG_QSCALE;
      Adjust(settings);
    }
    return avcodec_open2(&context, nullptr, nullptr) == 0;
  }

  // The rate control cannot be changed once it runs, but each frame carries its own quality.
  bool Adjust(const EncoderSettings& settings) override {
    if (settings.constantBitrate) return false;
    av_.frame->quality = FF_QP2LAMBDA * settings.Quantizer(kCoarsestQuantizer, kFinestQuantizer);
    return true;
  }

  FrameKind Encode(const Picture& picture, bool keyFrame, PacketBuffer& packet) override {
    // libavcodec copies a frame whose memory it does not own.
    AVFrame& frame = *av_.frame;
    for (int plane = 0; plane < 3; ++plane) {
      frame.data[plane] = const_cast<uint8_t*>(picture.planes[plane]);
      frame.linesize[plane] = picture.strides[plane];
    }
    frame.pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int sent = avcodec_send_frame(av_.context.get(), &frame);
    ++frame.pts;

    AVPacket& coded = *av_.packet;
    if (sent != 0 || avcodec_receive_packet(av_.context.get(), &coded) != 0 ||
        !packet.Append(coded.data, coded.size)) {
      return FrameKind::kFailed;
    }
    return coded.flags & AV_PKT_FLAG_KEY ? FrameKind::kKey : FrameKind::kDelta;
  }

 private:
  AvcodecObjects av_;
};

}  // namespace

std::unique_ptr<Encoder> MakeMpeg4Encoder(const EncoderSettings& settings) {
  return Opened<Mpeg4Encoder>(settings);
}

}  // namespace CodecKit
