/*
 * Encodes planar 4:2:0 pictures to H.264 through OpenH264. Open lays the settings over the
 * library's defaults in params_ and initializes the encoder from them; Adjust later reuses that
 * set with other rate values. Encode lends the caller's planes to the library and appends the
 * coded bytes to the caller's packet. The factory hands out an encoder only after Open has
 * succeeded, so the other methods rely on encoder_ being set.
 */
#include "plugins/openh264/h264_encoder.h"

#include <wels/codec_api.h>

#include <numeric>

#include "platform/owned.h"

namespace CodecKit {
namespace {

constexpr int kMinSide = 16;
constexpr int kCoarsestQp = 51;
constexpr int kFinestQp = 10;

void ApplyRate(const EncoderSettings& settings, SEncParamExt& params) {
  params.iRCMode = settings.constantBitrate ? RC_BITRATE_MODE : RC_OFF_MODE;
  params.iTargetBitrate = settings.bitrate;
  params.sSpatialLayers[0].iSpatialBitrate = settings.bitrate;
  if (!settings.constantBitrate) {
    // Quality 50 gives 51 - (41 * 50 + 50) / 100 = 30; quality 100 gives 10 and quality 0 gives
    // 51.
    params.sSpatialLayers[0].iDLayerQp = settings.Quantizer(kCoarsestQp, kFinestQp);
  }
}

class H264Encoder final : public Encoder {
 public:
  bool Open(const EncoderSettings& settings) {
    if (settings.width < kMinSide || settings.height < kMinSide) return false;
    ISVCEncoder* encoder = nullptr;
    if (WelsCreateSVCEncoder(&encoder) != 0) return false;
    // Owned from here on, so a failure further down still destroys the encoder.
    encoder_.reset(encoder);
    int traceLevel = WELS_LOG_QUIET;
    encoder_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &traceLevel);

    // This fills the whole structure, so it has to come before the assignments below.
    encoder_->GetDefaultParams(&params_);
    params_.iUsageType = CAMERA_VIDEO_REAL_TIME;
    SSpatialLayerConfig& layer = params_.sSpatialLayers[0];
    params_.iPicWidth = layer.iVideoWidth = settings.width;
    params_.iPicHeight = layer.iVideoHeight = settings.height;
    params_.fMaxFrameRate = layer.fFrameRate = static_cast<float>(settings.frameRate);
    params_.iMinQp = kFinestQp;
    params_.iMaxQp = kCoarsestQp;
    // With one thread the encoder works in the caller's thread and starts none of its own.
    params_.iMultipleThreadIdc = 1;
    // A skipped frame would have no bytes, which EncoderHandle treats as a failure.
    params_.bEnableFrameSkip = false;
    params_.eSpsPpsIdStrategy = CONSTANT_ID;
    // Key frames come on request only.
    params_.uiIntraPeriod = 0;
    params_.bEnableSceneChangeDetect = false;
    ApplyRate(settings, params_);
    frameRate_ = settings.frameRate;
    return encoder_->InitializeExt(&params_) == cmResultSuccess;
  }

  bool Adjust(const EncoderSettings& settings) override {
    // Starts from the parameters given at opening, so that only the rate fields differ.
    SEncParamExt params = params_;
    ApplyRate(settings, params);
    return encoder_->SetOption(ENCODER_OPTION_SVC_ENCODE_PARAM_EXT, &params) == cmResultSuccess;
  }

  FrameKind Encode(const Picture& picture, bool keyFrame, PacketBuffer& packet) override {
    SSourcePicture source = {};
    source.iColorFormat = videoFormatI420;
    source.iPicWidth = picture.width;
    source.iPicHeight = picture.height;
    // Milliseconds, counted from the frames and not from a clock: at 15 frames per second, frame
    // 30 is stamped 2000.
    source.uiTimeStamp = frameCount_++ * 1000 / frameRate_;
    for (int plane = 0; plane < 3; ++plane) {
      source.pData[plane] = const_cast<uint8_t*>(picture.planes[plane]);
      source.iStride[plane] = picture.strides[plane];
    }

    if (keyFrame) encoder_->ForceIntraFrame(true);
    SFrameBSInfo coded = {};
    if (encoder_->EncodeFrame(&source, &coded) != cmResultSuccess) return FrameKind::kFailed;
    for (const SLayerBSInfo& layer : std::span(coded.sLayerInfo, coded.iLayerNum)) {
      const int* const lengths = layer.pNalLengthInByte;
      // The NAL units of a layer lie back to back in its buffer, so the sum of their lengths
      // covers them all.
      if (!packet.Append(layer.pBsBuf, std::reduce(lengths, lengths + layer.iNalCount))) {
        return FrameKind::kFailed;
      }
    }
    return coded.eFrameType == videoFrameTypeIDR ? FrameKind::kKey : FrameKind::kDelta;
  }

 private:
  Owned<ISVCEncoder*, WelsDestroySVCEncoder> encoder_;
  SEncParamExt params_ = {};
  int frameRate_ = 0;
  int64_t frameCount_ = 0;
};

}  // namespace

std::unique_ptr<Encoder> MakeH264Encoder(const EncoderSettings& settings) {
  return Opened<H264Encoder>(settings);
}

}  // namespace CodecKit
