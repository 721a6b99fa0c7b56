// The Windows Media encoder and decoder classes, over stand-ins for the codec objects.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"
#include "tests/support/test_thread.h"
#include "tests/support/windows_media_stand_ins.h"
#include "tests/video/coding/stand_in_plugins.h"

namespace YVideo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Contains;
using testing::IsSupersetOf;

constexpr int kWidth = 200;
constexpr int kHeight = 90;
constexpr BITMAPINFOHEADER kI420 = I420Format(kWidth, kHeight);

// IID_IUnknown is not the id of a class, so the creation fails either way. Only the error code
// tells whether this thread has entered COM.
bool IsInCom() {
  ComPtr<IUnknown> nothing;
  return nothing.Create(IID_IUnknown) != CO_E_NOTINITIALIZED;
}

class Wmv9Classes : public WithStandInPlugins {
 protected:
  bool Open(const BITMAPINFOHEADER& format,
            const EncoderParams& settings = TestEncoderParams(kVideoCodecWmv9)) {
    // Encode sends this picture, so its size has to match the format that was opened last.
    picture_.assign(format.biSizeImage, 77);
    return VideoEncProcessor_SetParam(processor_.get(), &format, &settings);
  }

  VideoPacket Encode(bool requestKeyFrame = false) {
    return EncodePicture(processor_.get(), picture_, requestKeyFrame);
  }

  WindowsMediaStandIns codecs_;
  Bytes picture_;
  OwnedEncProcessor processor_{VideoEncProcessor_Create()};
};

TEST_F(Wmv9Classes, PicturesComeBackFromARequestedKeyFrameOn) {
  ASSERT_TRUE(Open(kI420));
  const OwnedVideoDecoder decoder(CreateVideoDecoder(kVideoCodecWmv9, &kI420));
  for (int frame = 0; frame < 4; ++frame) {
    picture_ = MovingPictureI420(kWidth, kHeight, frame);
    const VideoPacket packet = Encode(frame == 2);
    // After the 7 bytes of packet header, a key frame carries 5 bytes of framing, 5 of private
    // data and the bitstream of 100. Other frames have a single framing byte.
    ASSERT_EQ(packet.size(), frame % 2 == 0 ? 7u + 5 + 5 + 100 : 7u + 1 + 100);
    EXPECT_EQ(packet[0], frame % 2 == 0 ? 0x12 : 0x02);
    // The decoder never sees the first key frame. Frame 1 therefore yields nothing, and pictures
    // start with the key frame requested at frame 2.
    if (frame == 0) continue;
    // A buffer one byte too small yields nothing, but the same packet must still decode in the
    // next call.
    EXPECT_EQ(DecodePacket(decoder.get(), packet, kI420.biSizeImage - 1), Bytes());
    EXPECT_EQ(DecodePacket(decoder.get(), packet, kI420.biSizeImage + 1),
              frame >= 2 ? picture_ : Bytes());
  }
  EXPECT_EQ(codecs_.videoEncoder.outputType.Bitmap().biCompression, FourCc("WMV3"));
  EXPECT_EQ(codecs_.videoDecoder.inputType.Bitmap().biCompression, FourCc("WMV3"));

  // With the framing added, the packet would exceed the picture, so it is dropped.
  codecs_.bitstreamLength = kI420.biSizeImage;
  EXPECT_EQ(Encode(), Bytes()) << "a packet is never larger than the picture";
}

TEST_F(Wmv9Classes, TheSettingsReachTheCodecObject) {
  const struct {
    EncoderParams settings;
    std::vector<std::string> properties;
  } kCases[] = {
      {{2, 1, 15, 70, 90, 64000, 30},
       {"_VBRENABLED=false", "_RAVG=64000", "_KEYDIST=2000", "_CRISP=90"}},
      {{2, 0, 0, 70, 90, 64000, 20}, {"_VBRENABLED=true", "_VBRQUALITY=70", "_KEYDIST=1333"}},
      {{2, 2, 0, 1, 90, 30000, INT_MAX}, {"_VBRQUALITY=70", "_KEYDIST=2147483647"}},
  };
  for (const auto& [settings, properties] : kCases) {
    ASSERT_TRUE(Open(kI420, settings));
    EXPECT_THAT(codecs_.videoEncoder.calls, IsSupersetOf(properties));
  }
  // Mode 3 does not exist. The encoder of the previous case must be gone as well.
  EXPECT_FALSE(Open(kI420, {2, 3, 15, 70, 90, 64000, 30}));
  EXPECT_EQ(codecs_.videoEncoder.alive, 0);
}

TEST_F(Wmv9Classes, EachSideTakesItsOwnFormats) {
  const struct {
    DWORD compression;
    int bits;
    bool encodes, decodes;
  } kCases[] = {
      {FourCc("IYUV"), 12, true, true},   {FourCc("YV12"), 12, true, true},
      {FourCc("YUY2"), 16, true, true},   {FourCc("YUYV"), 16, true, true},
      {FourCc("YVYU"), 16, true, true},   {FourCc("UYVY"), 16, true, false},
      {FourCc("NV12"), 12, false, false}, {BI_RGB, 8, false, false},
      {BI_RGB, 16, true, true},           {BI_BITFIELDS, 16, false, true},
      {BI_RGB, 24, true, true},           {BI_RGB, 32, true, true},
  };
  for (const auto& [compression, bits, encodes, decodes] : kCases) {
    SCOPED_TRACE(std::to_string(compression) + " of " + std::to_string(bits) + " bits");
    // At 24 bits a row of 201 pixels has 603 bytes and is padded to 604, so a row length taken
    // without padding would show up.
    const int width = IsRgb(compression) ? kWidth + 1 : kWidth;  // With padded rows.
    const BITMAPINFOHEADER format = MakeBitmapFormat(compression, bits, width, kHeight);
    ASSERT_EQ(Open(format), encodes);
    if (encodes) {
      EXPECT_EQ(codecs_.videoEncoder.inputType.Bitmap().biCompression, compression);
      EXPECT_EQ(codecs_.videoEncoder.inputType.Bitmap().biSizeImage, format.biSizeImage);
    }

    const OwnedVideoDecoder decoder(CreateVideoDecoder(kVideoCodecWmv9, &format));
    ASSERT_EQ(decoder != nullptr, decodes);
    if (!encodes || !decodes) continue;
    // The decoder lists 16-bit RGB as BI_BITFIELDS while the caller asks for BI_RGB, and the two
    // have to be matched.
    const DWORD listed = compression == BI_RGB && bits == 16 ? BI_BITFIELDS : compression;
    codecs_.videoDecoder.listedTypes = {ListedVideoType(listed, bits)};
    EXPECT_EQ(DecodePacket(decoder.get(), Encode(), format.biSizeImage), picture_);
  }

  TakeLog();
  const BITMAPINFOHEADER empty = I420Format(kWidth, 0);
  EXPECT_EQ(CreateVideoDecoder(kVideoCodecWmv9, &empty), nullptr);
  EXPECT_EQ(TakeLog(),
            L"CVideoDecoderWMV9::StartDecompress mbiout.biout.width=200, mbiout_biout.height=0\n");
}

TEST_F(Wmv9Classes, AverageBitrateModeSkipsFramesAndCreatesTheEncoderAnew) {
  // Just over twice the budget, so each frame sent uses up two windows and every other frame is
  // skipped.
  codecs_.bitstreamLength = 2001;
  // The failing pass has to come last, because the refusal of Create stays in the results.
  for (const bool recreates : {true, false}) {
    TakeLog();
    // Windows of two frames, with a budget of 1000 bytes.
    ASSERT_TRUE(Open(kI420, {2, kModeAverageBitrate, 2, 1, 0, 8000, 30}));
    EXPECT_THAT(TakeLog(), testing::StartsWith(L"Init WMV9 Encoder ABRQuality,Quality = 80.\n"));
    // Set only after Open, which needs Create to succeed. From here on it affects just the encoder
    // made anew with the lower quality.
    if (!recreates) codecs_.videoEncoder.results["Create"] = E_FAIL;
    for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(Encode().empty(), frame % 2 == 1);

    EXPECT_TRUE(VideoLibrary::Log().Contains(
        recreates ? L"Adjust WMV9 Encoder ABRQuality Success,Quality = 10.\n"
                  : L"Adjust WMV9 Encoder ABRQuality Failed,Quality = 10.\n"));
    EXPECT_EQ(codecs_.videoEncoder.alive, recreates);
    // A fifth frame would be due, but after the failed adjustment there is no encoder left to make
    // it.
    EXPECT_EQ(!Encode().empty(), recreates);
    if (recreates) {
      EXPECT_THAT(codecs_.videoEncoder.calls, Contains("_VBRQUALITY=10"));
    }
  }
}

TEST_F(Wmv9Classes, TheEncoderLeavesComOnlyOnTheThreadOnWhichItEntered) {
  // No codec object is registered for this thread, so the start fails after entering COM.
  TestThread([&] {
    const OwnedEncProcessor processor(VideoEncProcessor_Create());
    const EncoderParams settings = TestEncoderParams(kVideoCodecWmv9);
    EXPECT_FALSE(VideoEncProcessor_SetParam(processor.get(), &kI420, &settings));
    EXPECT_FALSE(IsInCom());
  });

  ASSERT_TRUE(Open(kI420));
  TestThread([&] {
    // This thread enters COM on its own account. If the processor's destruction left COM here, it
    // would undo that entry and IsInCom would turn false.
    const ComApartment apartment;
    processor_.reset();
    EXPECT_TRUE(IsInCom());
  });
  CoUninitialize();  // For the encoder, which could not.
}

}  // namespace
}  // namespace YVideo
