// What the skeleton needs of a codec library. The skeleton checks formats, settings and buffers and
// places the key frames. A codec starts no thread, since its plug-in is freed under the loader
// lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace CodecKit {

// Planar 4:2:0, in the order Y, U, V.
struct Picture {
  int width;
  int height;
  std::array<const uint8_t*, 3> planes;
  std::array<int, 3> strides;
};

// The caller's buffer for one coded frame.
class PacketBuffer {
 public:
  explicit PacketBuffer(std::span<uint8_t> room) : room_(room) {}

  // False when the bytes do not fit.
  [[nodiscard]] bool Append(const void* bytes, size_t length) {
    if (length > room_.size() - length_) return false;
    std::copy_n(static_cast<const uint8_t*>(bytes), length, room_.data() + length_);
    length_ += length;
    return true;
  }

  size_t Length() const { return length_; }

 private:
  std::span<uint8_t> room_;
  size_t length_ = 0;
};

// Every value is within the range that all of the codecs take.
struct EncoderSettings {
  int width;
  int height;
  int frameRate;
  bool constantBitrate;  // Otherwise constant quality.
  int bitrate;           // Bits per second.
  int quality;           // 0 to 100.

  // The quality on a codec's own scale.
  int Quantizer(int coarsest, int finest) const {
    return coarsest - ((coarsest - finest) * quality + 50) / 100;
  }

  bool operator==(const EncoderSettings&) const = default;
};

enum class FrameKind { kFailed, kKey, kDelta };

class Encoder {
 public:
  virtual ~Encoder() = default;

  // Writes exactly one packet for the picture. A key frame carries all that a decoder needs.
  virtual FrameKind Encode(const Picture& picture, bool keyFrame, PacketBuffer& packet) = 0;

  // Takes another bit rate or quality in mid-stream; the rest of the settings is unchanged. When it
  // cannot, the skeleton opens a new encoder, at the cost of a key frame.
  virtual bool Adjust(const EncoderSettings& settings) = 0;
};

class Decoder {
 public:
  virtual ~Decoder() = default;

  // The picture, of whatever size the stream has, is valid until the next call.
  virtual std::optional<Picture> Decode(std::span<const uint8_t> packet) = 0;
};

// Both return null on failure. A decoder need not allocate for a stream beyond the given size.
using EncoderFactory = std::unique_ptr<Encoder> (*)(const EncoderSettings& settings);
using DecoderFactory = std::unique_ptr<Decoder> (*)(int maxWidth, int maxHeight);

// The body of a factory, for a class with an Open.
template <typename Coder, typename... Arguments>
std::unique_ptr<Coder> Opened(const Arguments&... arguments) {
  auto coder = std::make_unique<Coder>();
  return coder->Open(arguments...) ? std::move(coder) : nullptr;
}

}  // namespace CodecKit
