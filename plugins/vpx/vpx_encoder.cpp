/*
 * Encodes I420 pictures to VP8 or VP9 for real-time use through libvpx. Open fills a configuration
 * and starts libvpx's context with it; Adjust later changes only the rate part of that same
 * configuration. Encode relies on Open's choices: with no lookahead and no dropped frames, a
 * picture gives its packet at once, so a call without one counts as failed.
 */
#include "plugins/vpx/vpx_encoder.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include "plugins/vpx/vpx_context.h"

namespace CodecKit {
namespace {

// libvpx counts quantizers from 0 to 63, and a higher one is coarser.
constexpr int kCoarsestQuantizer = 63;
constexpr int kFinestQuantizer = 2;

// A negative speed is fixed. With a positive one VP8 would follow the clock, and so the load.
constexpr int kVp8Speed = -6;
constexpr int kVp9Speed = 9;

// The receiver's buffer that the rate control assumes.
constexpr unsigned kBufferMs = 1000;
constexpr unsigned kBufferLevelMs = 600;

// At constant quality the quantizer is pinned, and the target only has to be out of the way.
constexpr unsigned kUnlimitedKbps = 100'000;

void ApplyRate(const EncoderSettings& settings, vpx_codec_enc_cfg_t& config) {
  if (settings.constantBitrate) {
    config.rc_end_usage = VPX_CBR;
    // Bits per second rounded to the nearest kilobit: 1499 gives 1 and 1500 gives 2.
    config.rc_target_bitrate = (settings.bitrate + 500) / 1000;
    config.rc_min_quantizer = kFinestQuantizer;
    config.rc_max_quantizer = kCoarsestQuantizer;
  } else {
    config.rc_end_usage = VPX_VBR;
    config.rc_target_bitrate = kUnlimitedKbps;
    // Equal limits leave the rate control no choice of quantizer.
    config.rc_min_quantizer = config.rc_max_quantizer =
        settings.Quantizer(kCoarsestQuantizer, kFinestQuantizer);
  }
}

class VpxEncoder final : public Encoder {
 public:
  bool Open(vpx_codec_iface_t* codec, int speed, const EncoderSettings& settings) {
    if (vpx_codec_enc_config_default(codec, &config_, 0) != VPX_CODEC_OK) return false;
    config_.g_w = settings.width;
    config_.g_h = settings.height;
    // One tick is one frame, so Encode can pass a plain frame count as the timestamp.
    config_.g_timebase = {1, settings.frameRate};
    config_.g_threads = 1;
    config_.g_lag_in_frames = 0;
    config_.kf_mode = VPX_KF_DISABLED;  // Key frames come on request only.
    config_.rc_dropframe_thresh = 0;
    config_.rc_resize_allowed = 0;
    config_.rc_buf_sz = kBufferMs;
    config_.rc_buf_initial_sz = config_.rc_buf_optimal_sz = kBufferLevelMs;
    ApplyRate(settings, config_);
    // The speed is a control on a live context, so it can only follow the init.
    return vpx_codec_enc_init(&context_, codec, &config_, 0) == VPX_CODEC_OK &&
           vpx_codec_control(&context_, VP8E_SET_CPUUSED, speed) == VPX_CODEC_OK;
  }

  bool Adjust(const EncoderSettings& settings) override {
    ApplyRate(settings, config_);
    return vpx_codec_enc_config_set(&context_, &config_) == VPX_CODEC_OK;
  }

  FrameKind Encode(const Picture& picture, bool keyFrame, PacketBuffer& packet) override {
    vpx_image_t image;
    // The wrap sets format and size, and assumes planes that lie one after another. The loop then
    // puts in the picture's own planes and strides. The casts only satisfy the C interface, as the
    // encoder just reads the source.
    vpx_img_wrap(&image, VPX_IMG_FMT_I420, picture.width, picture.height, 1,
                 const_cast<uint8_t*>(picture.planes[0]));
    for (int plane = 0; plane < 3; ++plane) {
      image.planes[plane] = const_cast<uint8_t*>(picture.planes[plane]);
      image.stride[plane] = picture.strides[plane];
    }
    // The count rises even when encoding fails, so no timestamp is used twice.
    if (vpx_codec_encode(&context_, &image, frameCount_++, 1, keyFrame ? VPX_EFLAG_FORCE_KF : 0,
                         VPX_DL_REALTIME) != VPX_CODEC_OK) {
      return FrameKind::kFailed;
    }

    vpx_codec_iter_t iterator = nullptr;
    const vpx_codec_cx_pkt_t* const coded = vpx_codec_get_cx_data(&context_, &iterator);
    if (!coded || coded->kind != VPX_CODEC_CX_FRAME_PKT ||
        !packet.Append(coded->data.frame.buf, coded->data.frame.sz)) {
      return FrameKind::kFailed;
    }
    return coded->data.frame.flags & VPX_FRAME_IS_KEY ? FrameKind::kKey : FrameKind::kDelta;
  }

 private:
  vpx_codec_enc_cfg_t config_ = {};
  VpxContext context_;
  vpx_codec_pts_t frameCount_ = 0;
};

}  // namespace

std::unique_ptr<Encoder> MakeVp8Encoder(const EncoderSettings& settings) {
  return Opened<VpxEncoder>(vpx_codec_vp8_cx(), kVp8Speed, settings);
}

std::unique_ptr<Encoder> MakeVp9Encoder(const EncoderSettings& settings) {
  return Opened<VpxEncoder>(vpx_codec_vp9_cx(), kVp9Speed, settings);
}

}  // namespace CodecKit
