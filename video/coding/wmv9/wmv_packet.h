#pragma once

#include <cstdint>
#include <span>

namespace WMV9Codec {

// One encoded picture on the wire. A key frame brings the codec's private data along, so that a
// receiver can start with any of them:
//
//   'I', the private data's length (32 bits, little-endian), the private data, the bitstream
//   'P', the bitstream
struct WmvPacket {
  enum class Fault { kNone, kTooShort, kUnknownKind };

  // The fields then point into `bytes`. A codec without private data has none to skip, whatever
  // length the packet states.
  Fault Parse(std::span<const uint8_t> bytes, bool codecHasPrivateData);

  uint64_t Size() const;

  // Writes Size() bytes.
  void WriteTo(uint8_t* bytes) const;

  bool keyFrame = false;
  std::span<const uint8_t> privateData;  // of a key frame
  std::span<const uint8_t> bitstream;
};

}  // namespace WMV9Codec
