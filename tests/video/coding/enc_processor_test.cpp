#include <gmock/gmock.h>

#include <span>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/wide_text.h"
#include "tests/support/fake_clock.h"
#include "tests/video/coding/stand_in_plugins.h"

namespace YVideo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class EncProcessor : public WithStandInPlugins {
 protected:
  int SetParam(int codecId, int width = 352, int height = 288) {
    const BITMAPINFOHEADER format = I420Format(width, height);
    const EncoderParams settings = TestEncoderParams(codecId);
    // Resized even when SetParam then fails, so a test must restore the size before it hands over
    // a frame of another length.
    picture_.resize(format.biSizeImage);
    return VideoEncProcessor_SetParam(processor_.get(), &format, &settings);
  }

  // Expects a failure that changes neither the record nor the buffer, and returns its message.
  std::wstring Refusal(uint32_t length, uint32_t capacity = 100) {
    std::vector<uint8_t> output(100, 0xEE);
    VideoCodecFrame frame = {picture_.data(), length, output.data(), capacity, 1};
    // Dropped so that the returned text comes from this frame alone.
    TakeLog();
    EXPECT_EQ(VideoEncProcessor_Process(processor_.get(), &frame), 0);
    EXPECT_EQ(frame.outputLength, capacity);
    EXPECT_EQ(frame.keyFrame, 1);
    EXPECT_THAT(output, testing::Each(0xEE));
    return TakeLog();
  }

  std::vector<uint8_t> picture_;
  OwnedEncProcessor processor_{VideoEncProcessor_Create()};
};

TEST_F(EncProcessor, PutsTheHeaderBeforeTheBitstream) {
  FakeClock clock(0xA1B2C3D4);
  ASSERT_EQ(SetParam(kVideoCodecH264), 1);
  EXPECT_EQ(TakeLog(),
            L"<CVideoEncProcessor::SetParam>,Width = 352,Height = 288,FrameRate = 15,"
            L"KeyFrameInterval = 30,CodecID = 3,Mode = 1,Bitrate = 256000,VBRQuality = 80.\n");

  std::vector<uint8_t> packet(10);
  VideoCodecFrame frame = {picture_.data(), 352 * 288 * 3 / 2, packet.data(), 10, 1};
  ASSERT_EQ(VideoEncProcessor_Process(processor_.get(), &frame), 1);
  // Sizes are stored in units of 8: 44 for 352 and 36 for 288. The time follows with its lowest
  // byte first, and the 7 header bytes leave 3 of the 10 for the bitstream.
  EXPECT_THAT(packet, ElementsAre(0x03, 44, 36, 0xD4, 0xC3, 0xB2, 0xA1, 1, 2, 3));
  // The caller asked for a key frame and the coder was told so, but the record comes back with
  // what the coder produced.
  EXPECT_EQ(frame.keyFrame, 0);
  EXPECT_EQ(g_coder.frame.keyFrame, 1);
  // Nothing is copied on the way.
  EXPECT_EQ(g_coder.frame.input, picture_.data());
  EXPECT_EQ(g_coder.frame.output, &packet[7]);
  EXPECT_EQ(g_coder.frame.outputLength, 3u);

  ASSERT_EQ(SetParam(kVideoCodecVp9, 2047, 8), 1);
  g_coder.keyFrame = true;
  g_coder.output.clear();
  clock.Advance(1);
  packet = EncodePicture(processor_.get(), picture_);
  // 0x17 is codec 7 with the key frame bit 0x10. The width 2047 comes back as 255 * 8 = 2040, and
  // with no bitstream the packet is the header alone.
  EXPECT_THAT(packet, ElementsAre(0x17, 255, 1, 0xD5, 0xC3, 0xB2, 0xA1));
  EXPECT_EQ(VideoPacketHeader::Read(packet.data()),
            (VideoPacketHeader{kVideoCodecVp9, true, 2040, 8, 0xA1B2C3D5}));

  processor_.reset();
  EXPECT_THAT(g_coder.calls,
              ElementsAre("OpenEncoder 3 quality 80", "EncodeFrame 3", "CloseEncoder 3",
                          "OpenEncoder 7 quality 80", "EncodeFrame 7", "CloseEncoder 7"));
}

TEST_F(EncProcessor, AFailedSetParamLeavesNoEncoder) {
  // One reason per row: a codec that is not accepted, a side above 2047 (twice), a width below 8,
  // a negative height.
  const struct {
    int codecId, width, height;
  } kCases[] = {{4, 352, 288}, {3, 2048, 288}, {3, 352, 2048}, {3, 7, 288}, {3, 352, -288}};
  constexpr uint32_t kKeptSize = 352 * 288 * 3 / 2;
  ASSERT_EQ(SetParam(kVideoCodecH264), 1);
  for (const auto& [codecId, width, height] : kCases) {
    TakeLog();
    EXPECT_EQ(SetParam(codecId, width, height), 0);
    EXPECT_EQ(TakeLog(), FormatWide(L"Open Video Encoder %d failed,width = %d,height = %d.\n",
                                    codecId, width, height));
    // The format of the last encoder stays, with no encoder behind it.
    picture_.resize(kKeptSize);
    EXPECT_EQ(Refusal(kKeptSize), L"");
    // Gives the next row an encoder to lose.
    ASSERT_EQ(SetParam(kVideoCodecH264), 1);
  }
}

TEST_F(EncProcessor, WithoutAnEncoderEveryFrameIsRefusedWithoutAMessage) {
  constexpr uint32_t kLarge = 640 * 480 * 3 / 2;
  constexpr uint32_t kSmall = 320 * 240 * 3 / 2;
  picture_.resize(kLarge);
  // Never opened: no size is right.
  for (const uint32_t length : {0u, kSmall, kLarge}) EXPECT_EQ(Refusal(length), L"") << length;

  // The far window shrinks, and the encoder cannot be opened at its size: the frames that follow
  // have the new size, and the old one is no longer anybody's.
  ASSERT_EQ(SetParam(kVideoCodecH264, 640, 480), 1);
  g_coder.opens = false;
  EXPECT_EQ(SetParam(kVideoCodecH264, 320, 240), 0);
  picture_.resize(kLarge);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Refusal(kSmall), L"");
  EXPECT_EQ(Refusal(kLarge), L"");

  // Once it opens, a frame of the wrong size is told again.
  g_coder.opens = true;
  ASSERT_EQ(SetParam(kVideoCodecH264, 320, 240), 1);
  picture_.resize(kLarge);
  EXPECT_EQ(Refusal(kLarge),
            L"<CVideoEncProcessor::Process>,Invalid frame size 460800,correct size = 115200.\n");
  // These are 7 header bytes and the coder's 3.
  EXPECT_EQ(EncodePicture(processor_.get(), std::span(picture_).first(kSmall)).size(), 10u);
}

TEST_F(EncProcessor, ARefusedFrameChangesNothing) {
  ASSERT_EQ(SetParam(kVideoCodecH264), 1);
  g_coder.TakeCalls();
  EXPECT_EQ(Refusal(152063),
            L"<CVideoEncProcessor::Process>,Invalid frame size 152063,correct size = 152064.\n");
  // Six bytes cannot hold even the 7-byte header.
  Refusal(152064, 6);
  EXPECT_THAT(g_coder.calls, IsEmpty());

  // Here the coder is reached and fails, and still the output and the record must be unchanged.
  g_coder.succeeds = false;
  EXPECT_EQ(Refusal(152064), L"<CVideoCapEncDS::ProcessCaptureData>,Compress failed!\n");
}

}  // namespace
}  // namespace YVideo
