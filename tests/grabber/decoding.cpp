/*
 * Turns recorded packets back into sound and pictures, so that a test can compare what a peer
 * would get with the clip that was played. Both functions walk the packets in order, read the
 * header at the front and hand the bytes behind it to a decoder that lives for the whole call.
 * Audio picks its decoder packet by packet, whereas video settles codec and size once, from the
 * first packet. A decoding failure throws, and the results gathered so far are lost.
 */
#include "tests/grabber/decoding.h"

#include <map>
#include <stdexcept>

#include "audio/audio_codec.h"
#include "platform/bitmap_format.h"
#include "tests/support/video_library.h"

Samples DecodeAudio(std::span<const StreamRecorder::Item> packets) {
  using namespace YAUDIOFILTER;
  // One decoder for each codec id, created at its first packet and kept, so its state carries over
  // even when packets of two codecs alternate.
  std::map<uint8_t, OwnedDecoder> decoders;
  Samples sound;
  for (const StreamRecorder::Item& packet : packets) {
    const uint8_t codecId = AudioPacketHeader::Read(packet.data.data()).codecId;
    OwnedDecoder& decoder = decoders[codecId];
    if (!decoder) decoder.reset(AudioDec_Create(codecId));

    const uint32_t frameBytes = AudioCodec_GetEntry(codecId)->codedFrameBytes;
    for (auto rest = std::span(packet.data).subspan(AudioPacketHeader::kSize); !rest.empty();) {
      // 16000 / 50 = 320 samples, which is 20 ms or 640 bytes for each coded frame.
      int16_t frame[kPacketSampleRate / 50];
      AudioCodecFrame call = {.pSrc = rest.data(),
                              .unSrcLen = frameBytes,
                              .pDst = reinterpret_cast<uint8_t*>(frame),
                              .unDstSize = sizeof(frame)};
      // The size is compared first, so a cut-off frame at the end throws before the decoder could
      // read past the packet.
      if (rest.size() < frameBytes || !AudioDec_Decode(decoder.get(), &call, false)) {
        throw std::runtime_error("an audio packet cannot be decoded");
      }
      sound.insert(sound.end(), std::begin(frame), std::end(frame));
      rest = rest.subspan(frameBytes);
    }
  }
  return sound;
}

std::vector<DecodedPicture> DecodeVideo(std::span<const StreamRecorder::Item> packets) {
  if (packets.empty()) return {};
  // Later headers are not consulted: the packets passed in must share one codec and one size.
  const VideoPacketHeader header = VideoPacketHeader::Read(packets.front().data.data());
  const BITMAPINFOHEADER format = I420Format(header.width, header.height);
  const YVideo::OwnedVideoDecoder decoder(YVideo::CreateVideoDecoder(header.codecId, &format));

  std::vector<DecodedPicture> pictures;
  for (const StreamRecorder::Item& packet : packets) {
    // A frame that the encoder's rate control skipped.
    if (packet.data.size() == VideoPacketHeader::kSize) continue;
    pictures.push_back({header.width, header.height,
                        DecodePacket(decoder.get(), packet.data, format.biSizeImage)});
    if (pictures.back().i420.empty()) throw std::runtime_error("a video packet cannot be decoded");
  }
  return pictures;
}
