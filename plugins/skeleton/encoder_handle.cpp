/*
 * Drives one encoder for the module: it turns the module's parameters into checked settings,
 * decides when a new encoder is needed and places the key frames. Open fixes the frame layout and
 * then shares the path of Control, which either adjusts the running encoder or replaces it. Encode
 * reads the interval and the key frame flag that Control leaves behind, and updates the count and
 * the flag after each frame.
 */
#include "plugins/skeleton/encoder_handle.h"

#include <algorithm>
#include <utility>

namespace CodecKit {
namespace {

// For a setting below 1; the module's Windows Media encoder falls back on the same values.
constexpr int kDefaultFrameRate = 15;
constexpr int kDefaultBitrate = 300'000;
constexpr int kDefaultKeyFrameSeconds = 8;

constexpr int kMaxFrameRate = 60;
constexpr int kMinBitrate = 8'000;
constexpr int kMaxBitrate = 100'000'000;

// Zero and negative values both count as not set.
int OrDefault(int value, int fallback) { return value < 1 ? fallback : value; }

// The average-bit-rate mode is constant quality here, since the module steers the quality. The
// setting that the mode ignores stays 0, so that changing it changes nothing.
std::optional<EncoderSettings> SettingsFor(const EncoderParams& params, const FrameLayout& layout) {
  if (params.Mode < kModeQuality || params.Mode > kModeAverageBitrate) return std::nullopt;
  const bool constantBitrate = params.Mode == kModeConstantBitrate;
  const int bitrate = OrDefault(params.Bitrate, kDefaultBitrate);
  return EncoderSettings{
      .width = layout.width,
      .height = layout.height,
      .frameRate = std::min(OrDefault(params.FrameRate, kDefaultFrameRate), kMaxFrameRate),
      .constantBitrate = constantBitrate,
      .bitrate = constantBitrate ? std::clamp(bitrate, kMinBitrate, kMaxBitrate) : 0,
      .quality = constantBitrate ? 0 : std::clamp(params.VBRQuality, 0, 100)};
}

// Copies no pixels. The planes come out as Y, U, V even if V is stored first: in a 640 by 480 YV12
// frame, U starts at byte 384000 and V at 307200. Rows have no padding, so each stride is the
// plane's width.
Picture PictureIn(const uint8_t* buffer, const FrameLayout& layout) {
  Picture picture = {layout.width, layout.height, {}, {}};
  for (int plane = 0; plane < 3; ++plane) {
    picture.planes[plane] = buffer + layout.Offset(plane);
    picture.strides[plane] = layout.Width(plane);
  }
  return picture;
}

}  // namespace

bool EncoderHandle::Open(EncoderFactory factory, const EncoderParams& params,
                         const BITMAPINFOHEADER& input) {
  const std::optional<FrameLayout> layout = FrameLayout::Of(input);
  if (!layout) return false;
  factory_ = factory;
  layout_ = *layout;
  return Control(params);
}

bool EncoderHandle::Control(const EncoderParams& params) {
  const std::optional<EncoderSettings> settings = SettingsFor(params, layout_);
  if (!settings) return false;
  // The new encoder is complete before it replaces the old one, so when the factory fails the old
  // one carries on.
  if (!TakesInMidStream(*settings)) {
    std::unique_ptr<Encoder> encoder = factory_(*settings);
    if (!encoder) return false;
    encoder_ = std::move(encoder);
    keyFrameNeeded_ = true;
  }
  settings_ = *settings;
  // Counted in frames: at 15 frames per second the default is 120.
  keyFrameInterval_ =
      OrDefault(params.KeyFrameInterval, kDefaultKeyFrameSeconds * settings_.frameRate);
  return true;
}

bool EncoderHandle::TakesInMidStream(const EncoderSettings& settings) {
  // The encoder is still null when Open calls Control, so this test must precede the use of
  // Adjust. The frame size needs no comparison, since layout_ is set only in Open.
  if (!encoder_ || settings.constantBitrate != settings_.constantBitrate ||
      settings.frameRate != settings_.frameRate) {
    return false;
  }
  // Equal settings do not reach the codec at all, for instance when only the key frame interval
  // has changed.
  return settings == settings_ || encoder_->Adjust(settings);
}

bool EncoderHandle::Encode(VideoCodecFrame& frame) {
  if (!frame.input || frame.inputLength < layout_.Size() || !frame.output) return false;
  // With an interval of 3 the count is 1 after a key frame and 3 after two more frames, so the
  // fourth frame is a key frame again.
  const bool keyFrame = frame.keyFrame || keyFrameNeeded_ || framesSinceKey_ >= keyFrameInterval_;
  PacketBuffer packet({frame.output, frame.outputLength});
  const FrameKind kind = encoder_->Encode(PictureIn(frame.input, layout_), keyFrame, packet);

  // The next frame must not refer to one that no receiver gets.
  keyFrameNeeded_ = kind == FrameKind::kFailed || packet.Length() == 0;
  if (keyFrameNeeded_) return false;

  // Goes by what the codec produced, not by what was requested, so a key frame that it chose
  // itself restarts the count too.
  framesSinceKey_ = kind == FrameKind::kKey ? 1 : framesSinceKey_ + 1;
  frame.outputLength = static_cast<uint32_t>(packet.Length());
  frame.keyFrame = kind == FrameKind::kKey;
  return true;
}

}  // namespace CodecKit
