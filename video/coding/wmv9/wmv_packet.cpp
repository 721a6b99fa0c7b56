#include "video/coding/wmv9/wmv_packet.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "video/coding/wmv9/wmv9_codec.h"

namespace WMV9Codec {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr uint8_t kKeyFrameMark = 'I';
constexpr uint8_t kOtherFrameMark = 'P';
constexpr size_t kMarkSize = 1;
constexpr size_t kKeyHeaderSize = kMarkSize + sizeof(uint32_t);

template <typename Value>
Value ReadUnaligned(const uint8_t* bytes) {
  Value value;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

}  // namespace

WmvPacket::Fault WmvPacket::Parse(std::span<const uint8_t> bytes, bool codecHasPrivateData) {
  if (bytes.empty()) return Fault::kTooShort;
  if (bytes[0] == kOtherFrameMark) {
    *this = {.keyFrame = false, .privateData = {}, .bitstream = bytes.subspan(kMarkSize)};
    return Fault::kNone;
  }
  if (bytes[0] != kKeyFrameMark) return Fault::kUnknownKind;
  if (bytes.size() < kKeyHeaderSize) return Fault::kTooShort;

  const std::span<const uint8_t> body = bytes.subspan(kKeyHeaderSize);
  uint32_t privateLength = 0;
  if (codecHasPrivateData) {
    privateLength = ReadUint32(&bytes[kMarkSize]);
    if (privateLength >= body.size()) return Fault::kTooShort;
  }
  *this = {.keyFrame = true,
           .privateData = body.first(privateLength),
           .bitstream = body.subspan(privateLength)};
  return Fault::kNone;
}

uint64_t WmvPacket::Size() const {
  const uint64_t header = keyFrame ? kKeyHeaderSize + privateData.size() : kMarkSize;
  return header + bitstream.size();
}

void WmvPacket::WriteTo(uint8_t* bytes) const {
  *bytes++ = keyFrame ? kKeyFrameMark : kOtherFrameMark;
  if (keyFrame) {
    const auto privateLength = static_cast<uint32_t>(privateData.size());
    std::memcpy(bytes, &privateLength, sizeof(privateLength));
    bytes = std::ranges::copy(privateData, bytes + sizeof(privateLength)).out;
  }
  std::ranges::copy(bitstream, bytes);
}

int16_t WINAPI ReadInt16(const uint8_t* bytes) { return ReadUnaligned<int16_t>(bytes); }

uint32_t WINAPI ReadUint32(const uint8_t* bytes) { return ReadUnaligned<uint32_t>(bytes); }

}  // namespace WMV9Codec
