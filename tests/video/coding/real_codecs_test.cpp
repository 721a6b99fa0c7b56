// The four shipped codecs, from the encode processor to the decoder classes.

#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/native_shell.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr BITMAPINFOHEADER kI420 = I420Format(kWidth, kHeight);
constexpr double kGoodPsnr = 32;

struct Codec {
  const char* name;
  int id;
  const char* container;  // As ffmpeg names it.
  // Zero for codecs whose payloads make a file without a container.
  DWORD ivfCode;
  const VideoCodecTable& encoderTable;
};

// GoogleTest finds this by its name and, through PrintToStringParamName, makes test names of it,
// so the names may hold only letters, digits and underscores.
void PrintTo(const Codec& codec, std::ostream* out) { *out << codec.name; }

Bytes Picture(int frame) { return MovingPictureI420(kWidth, kHeight, frame); }

std::span<const uint8_t> Payload(const VideoPacket& packet) {
  return std::span(packet).subspan(VideoPacketHeader::kSize);
}

std::vector<int> KeyFrames(const std::vector<VideoPacket>& packets) {
  std::vector<int> numbers;
  for (int i = 0; i < std::ssize(packets); ++i) {
    if (VideoPacketHeader::Read(packets[i].data()).keyFrame) numbers.push_back(i);
  }
  return numbers;
}

size_t TotalSize(std::span<const VideoPacket> packets) {
  size_t size = 0;
  for (const VideoPacket& packet : packets) size += Payload(packet).size();
  return size;
}

// The payloads back to back; VP8 and VP9 need the small IVF container around them.
Bytes FileOf(const Codec& codec, std::span<const VideoPacket> packets) {
  Bytes file;
  // Writes little-endian words, as the host stores them, and nothing at all for a codec without an
  // IVF code.
  const auto putWords = [&](std::initializer_list<uint32_t> words) {
    const auto* const bytes = reinterpret_cast<const uint8_t*>(words.begin());
    if (codec.ivfCode) file.insert(file.end(), bytes, bytes + 4 * words.size());
  };
  // The 32 bytes of the file header: signature, version 0 with the header's length in the upper
  // half, codec, width and height in one word, 15 time units a second, then a frame count and a
  // spare word, both left at 0.
  putWords({FourCc("DKIF"), 32 << 16, codec.ivfCode, kWidth | kHeight << 16, 15, 1, 0, 0});
  uint32_t time = 0;
  for (const VideoPacket& packet : packets) {
    // Twelve bytes before each payload: its size, then a 64-bit time whose upper half stays 0.
    putWords({static_cast<uint32_t>(Payload(packet).size()), time++, 0});
    file.insert(file.end(), Payload(packet).begin(), Payload(packet).end());
  }
  return file;
}

class RealCodec : public testing::TestWithParam<Codec> {
 protected:
  EncoderParams Settings(int keyFrameInterval = 30) const {
    return TestEncoderParams(GetParam().id, keyFrameInterval);
  }

  bool Open(const BITMAPINFOHEADER& format, const EncoderParams& settings) {
    return VideoEncProcessor_SetParam(processor_.get(), &format, &settings);
  }

  VideoPacket Encode(std::span<const uint8_t> picture, bool requestKeyFrame = false) {
    return EncodePicture(processor_.get(), picture, requestKeyFrame);
  }

  OwnedVideoDecoder NewDecoder(const BITMAPINFOHEADER& format = kI420) const {
    return OwnedVideoDecoder(CreateVideoDecoder(GetParam().id, &format));
  }

  // Declared before processor_ and therefore destroyed after it, so the library outlasts the
  // encoder that uses it.
  const VideoLibrary library_;
  const OwnedEncProcessor processor_{VideoEncProcessor_Create()};
};

INSTANTIATE_TEST_SUITE_P(
    , RealCodec,
    testing::Values(Codec{"H264", kVideoCodecH264, "h264", 0, g_h264Config.Table()},
                    Codec{"Mpeg4", kVideoCodecXvid, "m4v", 0, g_xvidConfig.Table()},
                    Codec{"Vp8", kVideoCodecVp8, "ivf", FourCc("VP80"), g_vp8Config.Vp8Table()},
                    Codec{"Vp9", kVideoCodecVp9, "ivf", FourCc("VP90"), g_vp8Config.Vp9Table()}),
    testing::PrintToStringParamName());

// A decoder that joins late must show nothing for the packet before a key frame, and good quality
// from the key frame on. With an interval of 5, the 13 frames have key frames at 0, 5 and 10.
TEST_P(RealCodec, AMovingPictureComesBackFromEveryKeyFrameOn) {
  const std::vector<VideoPacket> packets = EncodeMovingPicture(Settings(5), kWidth, kHeight, 13);
  ASSERT_THAT(KeyFrames(packets), ElementsAre(0, 5, 10));

  for (const int start : {0, 5, 10}) {
    const OwnedVideoDecoder decoder = NewDecoder();
    if (start > 0) {
      EXPECT_EQ(DecodePacket(decoder.get(), packets[start - 1], kI420.biSizeImage), Bytes());
    }
    for (int frame = start; frame < std::ssize(packets); ++frame) {
      const Bytes picture = DecodePacket(decoder.get(), packets[frame], kI420.biSizeImage);
      EXPECT_GT(Psnr(picture, Picture(frame)), kGoodPsnr) << frame << " from " << start;
      EXPECT_EQ(WrongCornersI420(picture, kWidth, kHeight), "");
    }
  }
}

TEST_P(RealCodec, FfmpegDecodesThePayloadsFromALaterKeyFrame) {
  const std::vector<VideoPacket> packets = EncodeMovingPicture(Settings(4), kWidth, kHeight, 12);
  // The interval of 4 makes packet 4 a key frame, so the file can start there.
  SaveFile("stream", FileOf(GetParam(), std::span(packets).subspan(4)));
  // With -xerror, damage ends the run with an error instead of being passed over, and passthrough
  // neither repeats nor drops pictures, which keeps the output in step with frames 4 to 11.
  ASSERT_EQ(RunFfmpeg(std::string("-xerror -f ") + GetParam().container +
                      " -i stream -fps_mode passthrough -f rawvideo -pix_fmt yuv420p stream.yuv"),
            "");
  Bytes expected;
  Bytes ours;
  const OwnedVideoDecoder decoder = NewDecoder();
  for (int frame = 4; frame < 12; ++frame) {
    std::ranges::copy(Picture(frame), std::back_inserter(expected));
    std::ranges::copy(DecodePacket(decoder.get(), packets[frame], kI420.biSizeImage),
                      std::back_inserter(ours));
  }
  const Bytes theirs = LoadFile("stream.yuv");
  EXPECT_GT(Psnr(theirs, expected), kGoodPsnr);
  // Both read the same pictures out of the same payloads.
  EXPECT_GT(Psnr(theirs, ours), 45);
}

TEST_P(RealCodec, TakesAndGivesOtherFormatsUprightAndInTheRightColours) {
  // The RGB24 rows of this width end in padding.
  constexpr int kOddWidth = 90;
  constexpr int kOddHeight = 62;
  const Bytes source = MovingPictureI420(kOddWidth, kOddHeight, 0);
  const BITMAPINFOHEADER yv12 = MakeBitmapFormat(FourCc("YV12"), 12, kOddWidth, kOddHeight);
  ASSERT_TRUE(Open(yv12, Settings()));
  // YV12 is I420 with V before U, so swapping the planes of the I420 source gives the same
  // picture, and a YV12 result has to be compared with the swapped source.
  const VideoPacket packet = Encode(SwapChromaPlanes(source));

  // One packet serves all the formats because the first of a stream is a key frame, and each
  // decoder is new.
  const auto decodeAs = [&](const BITMAPINFOHEADER& format) {
    return DecodePacket(NewDecoder(format).get(), packet, format.biSizeImage);
  };
  EXPECT_GT(Psnr(decodeAs(I420Format(kOddWidth, kOddHeight)), source), kGoodPsnr);
  EXPECT_GT(Psnr(decodeAs(yv12), SwapChromaPlanes(source)), kGoodPsnr);
  for (const int bits : {24, 32}) {
    const Bytes picture = decodeAs(MakeBitmapFormat(BI_RGB, bits, kOddWidth, kOddHeight));
    EXPECT_EQ(WrongCornersRgb(picture, kOddWidth, kOddHeight, bits), "") << bits;
  }

  // A receiver knows only the header's sides, which are rounded down.
  const VideoPacketHeader header = VideoPacketHeader::Read(packet.data());
  // 90 and 62 round down to multiples of 8, giving 88 x 56. The decoder has to cut the surplus
  // off, not shrink the picture.
  const Bytes cut = decodeAs(I420Format(header.width, header.height));
  ASSERT_EQ(cut.size(), 88u * 56 * 3 / 2);
  // Compares the first 88 pixels of luma row 30, which begins at 30 x 88 in the cut picture and at
  // 30 x 90 in the source; a scaled picture would not line up.
  EXPECT_GT(Psnr(std::span(cut).subspan(30 * 88, 88), std::span(source).subspan(30 * 90, 88)), 28);
}

TEST_P(RealCodec, RefusesWhatItCannotEncode) {
  EXPECT_FALSE(Open(I420Format(kWidth + 1, kHeight), Settings()));
  EXPECT_FALSE(Open(MakeBitmapFormat(FourCc("MJPG"), 24, kWidth, kHeight), Settings()));
  // The H.264 class converts for its plug-in.
  EXPECT_EQ(Open(MakeBitmapFormat(BI_RGB, 24, kWidth, kHeight), Settings()),
            GetParam().id == kVideoCodecH264);
  EncoderParams settings = Settings();
  settings.Mode = 3;
  EXPECT_FALSE(Open(kI420, settings));
}

TEST_P(RealCodec, CopesWithExtremeSettingsAndSizes) {
  const int id = GetParam().id;
  // Zero, negative and huge values for frame rate, quality, bit rate and key frame interval have
  // to give a working encoder, not a refusal.
  const EncoderParams kExtremes[] = {
      {id, kModeConstantBitrate, 0, 0, 0, 0, 0},
      {id, kModeConstantBitrate, INT_MAX, 0, 0, 1, INT_MAX},
      {id, kModeConstantBitrate, 1, 0, 0, INT_MAX, 1},
      {id, kModeQuality, -1, INT_MAX, 0, -1, -1},
      {id, kModeAverageBitrate, 0, INT_MIN, 0, 256000, 0},
  };
  for (const EncoderParams& settings : kExtremes) {
    for (const auto& [width, height] : {std::pair(16, 16), {2040, 16}, {16, 2040}}) {
      const BITMAPINFOHEADER format = I420Format(width, height);
      const OwnedVideoDecoder decoder = NewDecoder(format);
      for (const VideoPacket& packet : EncodeMovingPicture(settings, width, height, 2)) {
        EXPECT_EQ(DecodePacket(decoder.get(), packet, format.biSizeImage).size(),
                  format.biSizeImage);
      }
    }
  }
}

TEST_P(RealCodec, FollowsBitRateFrameRateAndQuality) {
  constexpr int kFrames = 60;
  for (const auto& [bitrate, frameRate] : {std::pair(48000, 10), {192000, 20}}) {
    EncoderParams settings = Settings();
    settings.Bitrate = bitrate;
    settings.FrameRate = frameRate;
    const size_t bytes = TotalSize(EncodeMovingPicture(settings, kWidth, kHeight, kFrames));
    // Bits a second over the bit rate asked for. 60 frames at 10 a second last 6 seconds, so 48000
    // bits a second allow 36000 bytes, give or take a quarter.
    EXPECT_NEAR(8.0 * bytes * frameRate / kFrames / bitrate, 1, 0.25) << bitrate;
  }

  size_t lastSize = 0;
  for (const int quality : {0, 50, 100}) {
    EncoderParams settings = Settings();
    settings.Mode = kModeQuality;
    settings.VBRQuality = quality;
    const size_t size = TotalSize(EncodeMovingPicture(settings, kWidth, kHeight, 4));
    // Each step has to make the stream more than a quarter larger; for quality 0 it only has to be
    // non-empty.
    EXPECT_GT(size, lastSize * 5 / 4) << quality;
    lastSize = size;
  }
}

TEST_P(RealCodec, ControlEncoderChangesTheStreamAndKeepsItDecodable) {
  const VideoCodecTable& table = GetParam().encoderTable;
  // Far more than the 92 frames of this test, so no key frame falls due by interval.
  EncoderParams settings = Settings(1000);
  // The plug-in's table is called directly, without the encoder class, so the pointer carries the
  // matching CloseEncoder itself.
  const std::unique_ptr<void, decltype(table.CloseEncoder)> encoder(
      table.OpenEncoder(&settings, &kI420), table.CloseEncoder);
  const OwnedVideoDecoder decoder = NewDecoder();
  int keyFrames = 0;
  int number = 0;
  // The mean size of a frame, once the encoder has had time to follow.
  const auto settledSize = [&](EncoderMode mode, int bitrate, int quality, int frames) {
    settings = {GetParam().id, mode, 15, quality, 0, bitrate, 1000};
    EXPECT_TRUE(table.ControlEncoder(encoder.get(), &settings));
    uint32_t bytes = 0;
    // The first half is left out of the mean. The pictures go on from the last call, so the motion
    // has no jump that would swell a frame.
    for (int i = 0; i < 2 * frames; ++i) {
      const Bytes picture = Picture(number++);
      // As large as the raw picture, with room for the header left free in front, since
      // DecodePacket takes a whole packet.
      VideoPacket packet(picture.size());
      VideoCodecFrame frame = {picture.data(), kI420.biSizeImage, &packet[VideoPacketHeader::kSize],
                               kI420.biSizeImage - VideoPacketHeader::kSize, 0};
      EXPECT_TRUE(table.EncodeFrame(encoder.get(), &frame));
      packet.resize(VideoPacketHeader::kSize + frame.outputLength);
      EXPECT_GT(Psnr(DecodePacket(decoder.get(), packet, kI420.biSizeImage), picture), 25);
      keyFrames += frame.keyFrame;
      if (i >= frames) bytes += frame.outputLength;
    }
    return bytes / frames;
  };

  // 240000 bits a second over 8 bits and 15 frames are 2000 bytes a frame; 60000 gives 500.
  EXPECT_NEAR(settledSize(kModeConstantBitrate, 240000, 0, 20), 2000, 600);
  EXPECT_NEAR(settledSize(kModeConstantBitrate, 60000, 0, 20), 500, 200);
  // In this mode the plug-in goes by the quality: at the same bit rate, a step from 30 to 90 has
  // to more than double the frames.
  const uint32_t coarse = settledSize(kModeAverageBitrate, 60000, 30, 3);
  keyFrames = 0;
  EXPECT_GT(settledSize(kModeAverageBitrate, 60000, 90, 3), 2 * coarse);
  EXPECT_EQ(keyFrames, 0) << "a change of quality must not cost a key frame";

  settings.Mode = 3;
  EXPECT_FALSE(table.ControlEncoder(encoder.get(), &settings));
}

TEST_P(RealCodec, ARequestOrALostPacketBringsAKeyFrame) {
  ASSERT_TRUE(Open(kI420, Settings(4)));
  std::vector<VideoPacket> packets;
  // The request at frame 2 restarts the interval of 4, so the next key frame is 6, not 4.
  for (int frame = 0; frame < 8; ++frame) packets.push_back(Encode(Picture(frame), frame == 2));

  GuardedBuffer input(Picture(8));
  input.MakeReadOnly();
  const GuardedBuffer tooSmall(VideoPacketHeader::kSize + 8);
  VideoCodecFrame frame = {input.data(), input.size(), tooSmall.data(), tooSmall.size(), 0};
  // Eight bytes can't hold the payload, so this packet is lost. Later frames could refer to it,
  // which is why the next one has to be a key frame, at 8 instead of 10.
  EXPECT_FALSE(VideoEncProcessor_Process(processor_.get(), &frame));

  packets.push_back(Encode(input));
  EXPECT_THAT(KeyFrames(packets), ElementsAre(0, 2, 6, 8));
  EXPECT_GT(Psnr(DecodePacket(NewDecoder().get(), packets[8], kI420.biSizeImage), input), 30);
}

TEST_P(RealCodec, AStreamOfAnotherSizeIsNotWritten) {
  const OwnedVideoDecoder decoder = NewDecoder();
  const GuardedBuffer output(kI420.biSizeImage);
  // The last size has the same number of bytes as the decoder's, so comparing lengths alone would
  // let it through.
  for (const auto& [width, height] :
       {std::pair(kWidth + 8, kHeight), {kWidth, kHeight - 8}, {640, 480}, {kHeight, kWidth}}) {
    const VideoPacket packet = EncodeMovingPicture(Settings(), width, height, 1)[0];
    VideoCodecFrame frame = {Payload(packet).data(), static_cast<uint32_t>(Payload(packet).size()),
                             output.data(), output.size(), 0};
    EXPECT_FALSE(DecodeVideoFrame(decoder.get(), &frame)) << width << " x " << height;
  }
  EXPECT_EQ(output.Bytes(), Bytes(output.size()));

  // The refused streams must leave the same decoder able to play one of its own size.
  const VideoPacket packet = EncodeMovingPicture(Settings(), kWidth, kHeight, 1)[0];
  EXPECT_GT(Psnr(DecodePacket(decoder.get(), packet, kI420.biSizeImage), Picture(0)), kGoodPsnr);
}

TEST_P(RealCodec, DamagedPacketsCrashNothingAndTheNextKeyFrameRecovers) {
  constexpr int kRounds = 300;
  constexpr int kSide = 64;
  constexpr BITMAPINFOHEADER kFormat = I420Format(kSide, kSide);
  const std::vector<VideoPacket> packets = EncodeMovingPicture(Settings(), kSide, kSide, 4);
  const OwnedVideoDecoder decoder = NewDecoder(kFormat);
  const GuardedBuffer output(kFormat.biSizeImage);
  const Bytes unharmed[] = {DecodePacket(decoder.get(), packets[0], kFormat.biSizeImage),
                            DecodePacket(decoder.get(), packets[1], kFormat.biSizeImage)};
  ASSERT_EQ(WrongCornersI420(unharmed[1], kSide, kSide), "");
  std::mt19937 random(GetParam().id);

  int blemished = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const VideoPacket& packet : packets) {
      // The guard lies behind the input in even rounds and before it in odd ones, so that reads
      // past either end are caught.
      GuardedBuffer input(Damaged(Payload(packet), random),
                          round % 2 ? GuardedBuffer::Guard::kBefore : GuardedBuffer::Guard::kAfter);
      input.MakeReadOnly();
      VideoCodecFrame frame = {input.data(), input.size(), output.data(), output.size(), 0};
      DecodeVideoFrame(decoder.get(), &frame);
      // Holds in both outcomes: a failure leaves the capacity in place, and a picture has exactly
      // that length.
      ASSERT_EQ(frame.outputLength, output.size());
    }
    for (int frame = 0; frame < 2; ++frame) {
      const Bytes picture = DecodePacket(decoder.get(), packets[frame], kFormat.biSizeImage);
      ASSERT_FALSE(picture.empty()) << "frame " << frame << " after round " << round;
      // Out of 600 comparisons, at most 2 x 300 / 100 = 6 may differ.
      blemished += picture != unharmed[frame];
    }
  }
  // Damage that a decoder has no way to notice can leave a trace.
  EXPECT_LE(blemished, 2 * kRounds / 100);
}

// With two B-frames between reference frames, packets arrive in another order than the pictures
// are shown, so the decoder has to hold pictures back and sort them.
TEST(RealH264Decoder, PlaysAnotherEncodersStreamWithReorderedFramesAsCodec4) {
  constexpr int kFrames = 12;
  Bytes clip;
  for (int frame = 0; frame < kFrames; ++frame) {
    std::ranges::copy(Picture(frame), std::back_inserter(clip));
  }
  SaveFile("clip.yuv", clip);
  ASSERT_EQ(RunFfmpeg("-f rawvideo -s 176x144 -i clip.yuv -c:v libx264 -qp 20 -g 6 -bf 2 "
                      "-b_strategy 0 -f image2 packet%d.h264"),
            "");

  const VideoLibrary library;
  const OwnedVideoDecoder decoder(CreateVideoDecoder(kVideoCodecQzrb, &kI420));
  int shown = 0;
  for (int number = 1; number <= kFrames; ++number) {
    VideoPacket packet = LoadFile("packet" + std::to_string(number) + ".h264");
    // DecodePacket expects a header in front of the payload, so zeros take its place.
    packet.insert(packet.begin(), VideoPacketHeader::kSize, 0);
    const Bytes picture = DecodePacket(decoder.get(), packet, kI420.biSizeImage);
    if (picture.empty()) continue;
    // The count goes by pictures and not by packets, so the comparison also proves the display
    // order.
    EXPECT_GT(Psnr(picture, Picture(shown++)), 35) << number;
  }
  EXPECT_EQ(shown, kFrames - 2) << "only the last two are still held back";
}

}  // namespace
}  // namespace YVideo
