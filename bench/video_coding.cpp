// The shipped codecs, through the encode processor.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/support/measurement.h"
#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"

namespace {

using namespace YVideo;

// 20 seconds of 320 x 240 at 15 frames per second and 256 kbit/s constant.
void MeasureRateAndQuality(const std::string& name, int codecId) {
  constexpr int kSeconds = 20;
  constexpr BITMAPINFOHEADER kFormat = I420Format(320, 240);
  const EncoderParams settings = TestEncoderParams(codecId);
  const OwnedVideoDecoder decoder(CreateVideoDecoder(codecId, &kFormat));

  double bits = 0;
  std::vector<uint8_t> sent;
  std::vector<uint8_t> received;
  int frame = 0;
  for (const VideoPacket& packet : EncodeMovingPicture(settings, kFormat.biWidth, kFormat.biHeight,
                                                       kSeconds * settings.FrameRate)) {
    bits += 8.0 * packet.size();
    // Packet n is paired with source picture n, which relies on the encoder giving one packet for
    // each picture, in order.
    std::ranges::copy(MovingPictureI420(kFormat.biWidth, kFormat.biHeight, frame++),
                      std::back_inserter(sent));
    std::ranges::copy(DecodePacket(decoder.get(), packet, kFormat.biSizeImage),
                      std::back_inserter(received));
  }
  // A missing picture would shift all later ones against their sources, and the PSNR would then
  // compare different pictures.
  Require(received.size() == sent.size(), "decoding every frame");
  // 1 means that the encoder met the requested rate. If the 20 seconds come to 5,632,000 bits,
  // that is 281,600 per second, which against 256,000 gives 1.10.
  Report(name + "_bitrate_ratio", bits / kSeconds / settings.Bitrate);
  Report(name + "_psnr_db", Psnr(sent, received));
}

// Encoding alone, at 30 frames per second and 2 Mbit/s constant.
void MeasureSpeed(const std::string& name, int codecId) {
  constexpr int kFrames = 60;
  constexpr BITMAPINFOHEADER kFormat = I420Format(1280, 720);
  EncoderParams settings = TestEncoderParams(codecId);
  settings.FrameRate = 30;
  settings.Bitrate = 2'000'000;
  std::vector<std::vector<uint8_t>> pictures(kFrames);
  // The pictures are drawn ahead of time so that drawing them does not count as encoding time.
  for (int frame = 0; frame < kFrames; ++frame) {
    pictures[frame] = MovingPictureI420(kFormat.biWidth, kFormat.biHeight, frame);
  }

  const OwnedEncProcessor processor(VideoEncProcessor_Create());
  // One buffer serves all packets: each overwrites the one before, since only the time matters
  // here.
  std::vector<uint8_t> packet(kFormat.biSizeImage);
  const auto encodeAll = [&] {
    for (const std::vector<uint8_t>& picture : pictures) {
      VideoCodecFrame frame = {picture.data(), kFormat.biSizeImage, packet.data(),
                               kFormat.biSizeImage, 0};
      Require(VideoEncProcessor_Process(processor.get(), &frame), "encoding");
    }
  };
  // Each round is a new stream. Opening one is not counted, since it happens once per stream.
  double best = INFINITY;
  for (int round = 0; round < 5; ++round) {
    // Stays outside the timed job. A failure throws, so no speed is reported for a stream that did
    // not open.
    Require(VideoEncProcessor_SetParam(processor.get(), &kFormat, &settings), "opening");
    best = std::min(best, SecondsFor(encodeAll));
  }
  // A best round of 0.5 seconds for the 60 frames gives 120.
  Report(name + "_720p_fps", kFrames / best);
}

void MeasureCodec(const std::string& name, int codecId) {
  // Declared before the measurements run, so it outlives the decoder and the processor that they
  // create and release.
  const VideoLibrary library;
  MeasureRateAndQuality(name, codecId);
  MeasureSpeed(name, codecId);
}

// The name in parentheses is what the program's argument is matched against, so "vp" runs both vp8
// and vp9. The string passed on is the prefix of the reported lines, as in "h264_psnr_db".
MEASUREMENT(h264) { MeasureCodec("h264", kVideoCodecH264); }
MEASUREMENT(mpeg4) { MeasureCodec("mpeg4", kVideoCodecXvid); }
MEASUREMENT(vp8) { MeasureCodec("vp8", kVideoCodecVp8); }
MEASUREMENT(vp9) { MeasureCodec("vp9", kVideoCodecVp9); }

}  // namespace
