// How the encoder and decoder classes drive a plug-in.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/wide_text.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"
#include "tests/video/coding/stand_in_plugins.h"

namespace YVideo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;
using testing::IsEmpty;

// The RGB24 rows of this width end in padding.
constexpr int kWidth = 90;
constexpr int kHeight = 60;
constexpr BITMAPINFOHEADER kI420 = I420Format(kWidth, kHeight);
// Rows of 270 bytes are padded to 272, so the picture takes 16320 bytes, against 8100 for kI420.
constexpr BITMAPINFOHEADER kRgb24 = MakeBitmapFormat(BI_RGB, 24, kWidth, kHeight);

class PluginEncoder : public WithStandInPlugins {
 protected:
  // The old encoder goes first and the recorded calls are dropped next, so its CloseEncoder
  // doesn't show among the calls of the new one.
  bool Start(const EncoderParams& settings, const BITMAPINFOHEADER& format) {
    encoder_.reset();
    g_coder.TakeCalls();
    encoder_.reset(CreateVideoEncoder(&settings, &format));
    return encoder_ != nullptr;
  }

  // Windows of two frames, with a budget of 1000 bytes that counts as 256 kbit/s in the tables.
  bool StartAveraging(int codecId) {
    g_coder.output.resize(2001);
    // 8000 bits a second are 1000 bytes for 2 frames, and an output of 2001 bytes is just over
    // twice that. Scaled to 15 frames of 320 x 240, the rate is 8000 x 15 / 2 x 76800 / 18000 =
    // 256000. The quality of 1 given here is replaced by the one from the table.
    return Start({codecId, kModeAverageBitrate, 2, 1, 0, 8000, 30}, I420Format(150, 120));
  }

  // The length produced.
  uint32_t Encode(std::span<const uint8_t> picture = {}) {
    Bytes output(4096);
    VideoCodecFrame frame = {picture.data(), static_cast<uint32_t>(picture.size()), output.data(),
                             4096, 0};
    const int result = EncodeVideoFrame(encoder_.get(), &frame);
    EXPECT_EQ(result != 0, frame.outputLength != 0);
    return frame.outputLength;
  }

  // Two windows in each of which the first frame uses twice the budget. Returns the calls that
  // follow the last frame.
  std::vector<std::string> Overspend() {
    // Frame 1 spends 2001 bytes, so frame 2 is skipped and closes the window; frame 3 starts the
    // next one. The braces guarantee that the three calls run from left to right.
    EXPECT_THAT((std::vector{Encode(), Encode(), Encode()}), ElementsAre(2001, 0, 2001));
    g_coder.TakeCalls();
    TakeLog();
    // The skipped fourth frame ends the second window over budget in a row, and the change of
    // quality happens within this call.
    EXPECT_EQ(Encode(), 0u);
    return g_coder.TakeCalls();
  }

  OwnedVideoEncoder encoder_;
};

// H.264 turns RGB24, YUY2 and NV12 into I420 before its plug-in sees them. YV12, and RGB24 for the
// other codecs, reach the plug-in through the caller's own pointer.
TEST_F(PluginEncoder, OnlyH264ConvertsItsInput) {
  const GuardedBuffer rgb(MovingPictureRgb(kWidth, kHeight, 0));
  ASSERT_TRUE(Start(TestEncoderParams(kVideoCodecH264), kRgb24));
  EXPECT_EQ(g_coder.format.biCompression, FourCc("I420"));
  EXPECT_EQ(g_coder.format.biSizeImage, kI420.biSizeImage);
  EXPECT_EQ(Encode(rgb), 3u);
  EXPECT_GT(Psnr(g_coder.input, MovingPictureI420(kWidth, kHeight, 0)), 40);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(g_coder.frame.input) % 256, 0u);
  EXPECT_EQ(Encode(GuardedBuffer(kWidth * 3 * kHeight)), 0u) << "the padding is missing";

  for (const auto& [name, bits] : {std::pair(FourCc("YUY2"), 16), {FourCc("NV12"), 12}}) {
    const BITMAPINFOHEADER format = MakeBitmapFormat(name, bits, kWidth, kHeight);
    ASSERT_TRUE(Start(TestEncoderParams(kVideoCodecH264), format));
    // With the same value in each byte, the outcome doesn't depend on how luma and chroma are
    // interleaved, only on all three planes being filled.
    EXPECT_EQ(Encode(Bytes(format.biSizeImage, 99)), 3u);
    EXPECT_EQ(g_coder.input, Bytes(kI420.biSizeImage, 99));
  }

  const BITMAPINFOHEADER yv12 = MakeBitmapFormat(FourCc("YV12"), 12, kWidth, kHeight);
  for (const auto& [id, format] : {std::pair(3, yv12), {5, kRgb24}, {6, kRgb24}, {7, kRgb24}}) {
    ASSERT_TRUE(Start(TestEncoderParams(id), format));
    EXPECT_EQ(g_coder.format.biCompression, format.biCompression);
    Encode(rgb);
    EXPECT_EQ(g_coder.frame.input, rgb.data());
  }
}

TEST_F(PluginEncoder, AverageBitrateModeSkipsFramesAndLowersTheQuality) {
  const struct {
    int id;
    const wchar_t* name;
    int quality;
    std::vector<std::string> change;
  } kCases[] = {
      {3, L"X264", 60, {"ControlEncoder 3 quality 10", "ControlEncoder 3 quality 10"}},
      {5, L"Xvid", 80, {"CloseEncoder 5", "OpenEncoder 5 quality 10"}},
      {6, L"VP8", 55, {"ControlEncoder 6 quality 10", "ControlEncoder 6 quality 10"}},
      {7, L"VP9", 55, {"ControlEncoder 7 quality 10", "ControlEncoder 7 quality 10"}},
  };
  g_coder.controlResults = {0, 1};
  for (const auto& [id, name, quality, change] : kCases) {
    ASSERT_TRUE(StartAveraging(id));
    EXPECT_EQ(TakeLog(), FormatWide(L"Init %s Encoder ABRQuality,Quality = %d.\n", name, quality));
    EXPECT_THAT(g_coder.calls,
                ElementsAre(ToUtf8(FormatWide(L"OpenEncoder %d quality %d", id, quality))));
    // All four frames of the two windows count as over budget, so the rate falls to its floor,
    // whose quality is 10. Xvid has to be closed and opened again to take it.
    EXPECT_EQ(Overspend(), change);
    EXPECT_EQ(TakeLog(), FormatWide(L"Adjust %s Encoder ABRQuality Success,Quality = 10.\n", name));
    EXPECT_THAT(Overspend(), IsEmpty()) << "that quality is in force already";
  }
}

TEST_F(PluginEncoder, AFailedChangeOfQualityIsLogged) {
  // The first call succeeds and the second fails, which counts as a failure.
  g_coder.controlResults = {1, 0};
  ASSERT_TRUE(StartAveraging(kVideoCodecVp8));
  Overspend();
  EXPECT_EQ(TakeLog(), L"Adjust VP8 Encoder ABRQuality Failed,Quality = 10.\n");
  EXPECT_EQ(Encode(), 2001u);

  ASSERT_TRUE(StartAveraging(kVideoCodecXvid));
  g_coder.opens = false;
  Overspend();
  EXPECT_EQ(TakeLog(), L"Adjust Xvid Encoder ABRQuality Failed,Quality = 10.\n");
  EXPECT_EQ(Encode(), 0u);
  encoder_.reset();
  // The old encoder was closed before the failed opening, so nothing is left to close, and the
  // Encode above reached no plug-in.
  EXPECT_THAT(g_coder.calls, IsEmpty());
}

TEST_F(PluginEncoder, DoesNotStartWithoutAPictureToAverageOrTheConsentOfThePlugin) {
  EXPECT_FALSE(Start({kVideoCodecVp8, kModeAverageBitrate, 15, 0, 0, 8000, 30}, I420Format(0, 8)));
  EXPECT_THAT(g_coder.calls, IsEmpty());
  g_coder.opens = false;
  EXPECT_FALSE(Start(TestEncoderParams(kVideoCodecVp8), kI420));
  EXPECT_THAT(g_coder.calls, ElementsAre("OpenEncoder 6 quality 80"));
}

class PluginDecoder : public WithStandInPlugins {
 protected:
  PluginDecoder() { g_coder.output = MovingPictureI420(kWidth, kHeight, 0); }

  bool Start(int codecId, const BITMAPINFOHEADER& format) {
    // The new decoder is created before the old one is destroyed, so a test that compares calls
    // has to reset decoder_ itself.
    decoder_.reset(CreateVideoDecoder(codecId, &format));
    return decoder_ != nullptr;
  }

  int Decode(const GuardedBuffer& output) {
    frame_ = {kPayload, sizeof(kPayload), output.data(), output.size(), 0};
    return DecodeVideoFrame(decoder_.get(), &frame_);
  }

  static constexpr uint8_t kPayload[] = {7, 8, 9};
  VideoCodecFrame frame_ = {};
  OwnedVideoDecoder decoder_;
};

TEST_F(PluginDecoder, I420GoesStraightIntoTheCallersBuffer) {
  const struct {
    int id;
    const wchar_t* name;
    std::string table;
  } kCases[] = {{3, L"FFH264", "4"},
                {4, L"FFH264", "4"},
                {5, L"Xvid", "5"},
                {6, L"VP8", "6"},
                {7, L"VP9", "7"}};
  for (const auto& [id, name, table] : kCases) {
    ASSERT_TRUE(Start(id, kI420));
    // 808596553 is 0x30323449, the letters I420 with the first in the lowest byte.
    EXPECT_EQ(TakeLog(), FormatWide(L"Open %s Decoder Success,Width = 90,Heigth = 60,Bitcount = 12,"
                                    L"Compression = 808596553.\n",
                                    name));
    // The spare 100 bytes tell the picture's length from the buffer's capacity.
    const GuardedBuffer output(kI420.biSizeImage + 100);
    EXPECT_EQ(Decode(output), 1);
    EXPECT_EQ(frame_.outputLength, kI420.biSizeImage);
    EXPECT_EQ(g_coder.frame.output, output.data());
    EXPECT_THAT(g_coder.input, ElementsAre(7, 8, 9));
    decoder_.reset();
    EXPECT_THAT(g_coder.TakeCalls(), ElementsAre("OpenDecoder " + table, "DecodeFrame " + table,
                                                 "CloseDecoder " + table));
  }
}

TEST_F(PluginDecoder, RgbComesWithPaddedRowsWhateverTheImageSizeSays) {
  // These are 16320, 16200 and 0: the output size has to come from width, height and depth, not
  // from this field.
  for (const DWORD imageSize : {kRgb24.biSizeImage, DWORD{kWidth * 3 * kHeight}, DWORD{0}}) {
    BITMAPINFOHEADER format = kRgb24;
    format.biSizeImage = imageSize;
    ASSERT_TRUE(Start(kVideoCodecVp8, format));
    EXPECT_EQ(g_coder.format.biCompression, FourCc("I420"));
    EXPECT_EQ(g_coder.format.biSizeImage, kI420.biSizeImage);

    EXPECT_EQ(Decode(GuardedBuffer(kRgb24.biSizeImage - 1)), 0);
    const GuardedBuffer output(kRgb24.biSizeImage);
    EXPECT_EQ(Decode(output), 1);
    EXPECT_EQ(frame_.outputLength, kRgb24.biSizeImage);
    EXPECT_GT(Psnr(output, MovingPictureRgb(kWidth, kHeight, 0)), 30);
  }
}

TEST_F(PluginDecoder, AFailureWritesNothing) {
  ASSERT_TRUE(Start(kVideoCodecVp8, kI420));
  EXPECT_EQ(Decode(GuardedBuffer(kI420.biSizeImage - 1)), 0);

  ASSERT_TRUE(Start(kVideoCodecVp8, kRgb24));
  // One byte more than the picture, so that the check below can tell an untouched capacity from a
  // picture's length.
  const GuardedBuffer output(kRgb24.biSizeImage + 1);
  g_coder.succeeds = false;
  EXPECT_EQ(Decode(output), 0);
  EXPECT_EQ(frame_.outputLength, output.size());
}

TEST_F(PluginDecoder, SucceedsWithoutAPictureWhileThePluginHasNone) {
  g_coder.output.clear();
  for (const BITMAPINFOHEADER& format : {kI420, kRgb24}) {
    ASSERT_TRUE(Start(kVideoCodecVp8, format));
    const GuardedBuffer output(format.biSizeImage);
    EXPECT_EQ(Decode(output), 1);
    EXPECT_EQ(frame_.outputLength, 0u);
    EXPECT_EQ(output.Bytes(), Bytes(output.size()));
  }
}

TEST_F(PluginDecoder, SaysWhyItDoesNotStart) {
  EXPECT_FALSE(Start(kVideoCodecVp8, MakeBitmapFormat(FourCc("MJPG"), 24, kWidth, kHeight)));
  EXPECT_EQ(TakeLog(), L"Create decoder converter failed.\n");
  // 65536 x 65536 x 4 is 2 to the power of 34, which becomes 0 in 32 bits, so the size has to be
  // rejected and not wrapped.
  EXPECT_FALSE(Start(kVideoCodecVp8, MakeBitmapFormat(BI_RGB, 32, 65536, 65536)));
  EXPECT_EQ(TakeLog(), L"Create decoder converter failed.\n");
  g_coder.opens = false;
  EXPECT_FALSE(Start(kVideoCodecXvid, kI420));
  EXPECT_EQ(TakeLog(), L"Create Xvid Decoder failed.\n");
}

}  // namespace
}  // namespace YVideo
