/*
 * Turns VP8 and VP9 packets into I420 pictures through libvpx. Both factories build the same class
 * and differ only in the codec interface they pass to Open, which sets up the context and the size
 * limits that Decode then uses. Decode looks at a packet's announced size first and gives the
 * packet to libvpx only when it fits.
 */
#include "plugins/vpx/vpx_decoder.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "plugins/vpx/vpx_context.h"

namespace CodecKit {
namespace {

class VpxDecoder final : public Decoder {
 public:
  bool Open(vpx_codec_iface_t* codec, unsigned maxWidth, unsigned maxHeight) {
    codec_ = codec;
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
    // Zero leaves the picture size to the stream itself.
    const vpx_codec_dec_cfg_t config = {.threads = 1, .w = 0, .h = 0};
    return vpx_codec_dec_init(&context_, codec, &config, 0) == VPX_CODEC_OK;
  }

  std::optional<Picture> Decode(std::span<const uint8_t> packet) override {
    if (IsOversized(packet) ||
        vpx_codec_decode(&context_, packet.data(), packet.size(), nullptr, 0) != VPX_CODEC_OK) {
      return std::nullopt;
    }
    vpx_codec_iter_t iterator = nullptr;
    const vpx_image_t* const image = vpx_codec_get_frame(&context_, &iterator);
    if (!image || image->fmt != VPX_IMG_FMT_I420) return std::nullopt;
    // The planes still belong to libvpx, so the picture must be used before the next Decode.
    return Picture{static_cast<int>(image->d_w),
                   static_cast<int>(image->d_h),
                   {image->planes[0], image->planes[1], image->planes[2]},
                   {image->stride[0], image->stride[1], image->stride[2]}};
  }

 private:
  // A key frame's header alone could make libvpx allocate gigabytes.
  bool IsOversized(std::span<const uint8_t> packet) const {
    vpx_codec_stream_info_t info = {.sz = sizeof(info), .w = 0, .h = 0, .is_kf = 0};
    // A packet with no size to report leaves the zeros above, which pass. Exactly the maximum
    // passes too.
    vpx_codec_peek_stream_info(codec_, packet.data(), packet.size(), &info);
    return info.w > maxWidth_ || info.h > maxHeight_;
  }

  vpx_codec_iface_t* codec_ = nullptr;
  unsigned maxWidth_ = 0;
  unsigned maxHeight_ = 0;
  VpxContext context_;
};

}  // namespace

std::unique_ptr<Decoder> MakeVp8Decoder(int maxWidth, int maxHeight) {
  return Opened<VpxDecoder>(vpx_codec_vp8_dx(), maxWidth, maxHeight);
}

std::unique_ptr<Decoder> MakeVp9Decoder(int maxWidth, int maxHeight) {
  return Opened<VpxDecoder>(vpx_codec_vp9_dx(), maxWidth, maxHeight);
}

}  // namespace CodecKit
