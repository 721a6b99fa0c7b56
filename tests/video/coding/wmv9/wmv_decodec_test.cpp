#include "video/coding/wmv9/wmv_decodec.h"

#include <dshow.h>
#include <gmock/gmock.h>

#include <random>

#include "platform/owned.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/printed_by.h"
#include "tests/support/test_picture.h"
#include "tests/support/windows_media_stand_ins.h"

namespace WMV9Codec {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::FieldsAre;
using Bytes = std::vector<uint8_t>;

// I420 takes 12 bits a pixel, 4608 bytes here.
constexpr uint32_t kPictureSize = 64 * 48 * 3 / 2;

class WmvDecoder : public testing::Test {
 protected:
  ~WmvDecoder() override {
    // Members are destroyed after this body, so without the reset the decoder would still hold its
    // object when the count is checked.
    decoder_.reset();
    EXPECT_EQ(codec_.alive, 0);
  }

  bool Create() {
    printed_ = PrintedBy([&] { decoder_.reset(WMVDec_Create(&config_)); });
    return decoder_ != nullptr;
  }

  Bytes Packet(Bytes header) {
    const Bytes bitstream = standIns_.Encode(Bytes(kPictureSize, 0x55));
    header.insert(header.end(), bitstream.begin(), bitstream.end());
    return header;
  }

  Bytes KeyPacket(Bytes privateData) {
    // A WMV3 key packet is 'I', the length of the private data in four little-endian bytes, the
    // data and the bitstream. {7, 8, 9} becomes 'I', 3, 0, 0, 0, 7, 8, 9. One byte of the length
    // is filled in, so the data may have at most 255 bytes.
    privateData.insert(privateData.begin(), {'I', uint8_t(privateData.size()), 0, 0, 0});
    return Packet(privateData);
  }

  int DecodeQuietly(const Bytes& packet, uint32_t capacity) {
    const GuardedBuffer input(packet);
    const GuardedBuffer output(capacity);
    const int result =
        WMVDec_Decode(decoder_.get(), input.data(), input.size(), output.data(), &capacity);
    // The call replaces capacity with the number of bytes written, so output_ holds just those.
    output_.assign(output.begin(), output.begin() + capacity);
    return result;
  }

  // The spare 100 bytes let output_ show that a picture has its own length and not that of the
  // buffer.
  int Decode(const Bytes& packet, uint32_t capacity = kPictureSize + 100) {
    int result = -1;
    printed_ = PrintedBy([&] { result = DecodeQuietly(packet, capacity); });
    return result;
  }

  WindowsMediaStandIns standIns_;
  StandInCodec& codec_ = standIns_.videoDecoder;
  WmvDecoderConfig config_ = {
      .subtype = kSubtypeWmv3, .width = 64, .height = 48, .colorCode = ColorCode::kI420};
  Owned<TWMVDecodec*, WMVDec_Close> decoder_;
  Bytes output_;
  std::string printed_;
};

TEST_F(WmvDecoder, JoinsAnEncodersStreamAtItsNextKeyFrame) {
  const WmvEncoderConfig encoderConfig = {.subtype = kSubtypeWmv3,
                                          .colorCode = ColorCode::kI420,
                                          .width = 64,
                                          .height = 48,
                                          .frameRate = 15};
  const Owned<TWMVEncodec*, WMVEnc_Close> encoder(WMVEnc_Create(&encoderConfig));
  ASSERT_TRUE(Create());
  EXPECT_EQ(printed_, "Open WMV Decoder Success.\n");

  std::vector<int> results;
  for (int n = 0; n < 6; ++n) {
    const Bytes picture = MovingPictureI420(64, 48, n);
    Bytes packet(500);
    uint32_t length = packet.size();
    ASSERT_NE(WMVEnc_Encode(encoder.get(), picture.data(), picture.size(), packet.data(), &length,
                            /*keyRequest=*/n % 2 == 0, /*framing=*/1),
              kWmvFailed);
    packet.resize(length);
    // The first key packet is withheld. Packet 1 depends on it and fails with 0, then packet 2 is
    // a key frame (1) and packet 3 another frame (2), all with one object.
    if (n == 0) continue;
    results.push_back(Decode(packet));
    EXPECT_EQ(output_ == picture, results.back() != kWmvFailed);
  }
  EXPECT_THAT(results, ElementsAre(0, 1, 2, 1, 2));
  EXPECT_EQ(codec_.created, 1);
}

TEST_F(WmvDecoder, TheFirstKeyFrameOpensTheObjectWithItsPrivateData) {
  ASSERT_TRUE(Create());
  EXPECT_EQ(Decode(Packet({'P'})), kWmvFailed);
  // This message prints the result in hexadecimal. Others print it as a signed decimal number,
  // where the same value reads -2147024809.
  EXPECT_EQ(printed_, "WMV Decoder: Feed Data Failed,hr = 80070057.\n");
  EXPECT_EQ(codec_.created, 0);

  EXPECT_EQ(Decode(KeyPacket({7, 8, 9})), kWmvKeyFrame);
  EXPECT_EQ(printed_,
            "PrivateData == 0,So Set Private Data,Length = 3.\n"
            "WMV Decoder,Set Private Data,Length = 3.\n"
            "Initialize WMV VideoDecoder Success.\n");
  EXPECT_THAT(codec_.calls,
              ElementsAre("SetInputType", "GetOutputType", "GetOutputType", "GetOutputType",
                          "SetOutputType", "GetInputSizeInfo", "GetOutputSizeInfo",
                          "GetInputStatus", "ProcessInput", "ProcessOutput"));
  const RecordedType& type = codec_.inputType;
  EXPECT_EQ(std::pair(type.fields.majortype, type.fields.subtype),
            std::pair(MEDIATYPE_Video, kSubtypeWmv3));
  const auto rectangle = FieldsAre(0, 0, 64, 48);
  // The 43 is the 40 bytes of the bitmap header plus 3 bytes of private data.
  EXPECT_THAT(type.As<VIDEOINFOHEADER>(),
              FieldsAre(rectangle, rectangle, 0, 0, 0,
                        FieldsAre(43, 64, 48, 1, 24, FourCc("WMV3"), kPictureSize, 0, 0, 0, 0)));
  // The private data follows the 88 bytes of VIDEOINFOHEADER.
  EXPECT_THAT(std::span(type.format).subspan(88), ElementsAre(7, 8, 9));
}

TEST_F(WmvDecoder, OtherPrivateDataOrAnotherLengthOfItOpensANewObject) {
  ASSERT_TRUE(Create());
  // Each pair has the private data and the number of objects created so far. Equal data keeps the
  // object, while another byte or length replaces it. Going back to {1, 2, 4} opens a fourth,
  // since just the latest data is remembered.
  const std::pair<Bytes, int> dataAndObjects[] = {
      {{1, 2, 3}, 1}, {{1, 2, 3}, 1}, {{1, 2, 4}, 2}, {{1, 2}, 3}, {{1, 2, 4}, 4}};
  for (const auto& [data, objects] : dataAndObjects) {
    EXPECT_EQ(Decode(KeyPacket(data)), kWmvKeyFrame);
    EXPECT_EQ(std::pair(codec_.created, codec_.alive), std::pair(objects, 1));
    EXPECT_EQ(Bytes(codec_.inputType.format.begin() + 88, codec_.inputType.format.end()), data);
  }
  EXPECT_EQ(Decode(KeyPacket({})), kWmvFailed);
  EXPECT_EQ(Decode(KeyPacket({1, 2, 4})), kWmvKeyFrame);
}

TEST_F(WmvDecoder, Wmv1OpensAtOnceAndSkipsNoPrivateData) {
  config_.subtype = kSubtypeWmv1;
  ASSERT_TRUE(Create());
  EXPECT_EQ(printed_, "Initialize WMV VideoDecoder Success.\n");
  EXPECT_EQ(Decode(Packet({'P'})), kWmvOtherFrame);
  // For WMV1 the bytes after 'I' are not taken as the length of private data, and the key frame
  // opens no second object.
  EXPECT_EQ(Decode(Packet({'I', 9, 0, 0, 0})), kWmvKeyFrame);
  EXPECT_EQ(codec_.created, 1);
}

TEST_F(WmvDecoder, PicksTheOutputTypeOfItsColourCode) {
  // The rows follow the numbers of ColorCode from 1, so code 1 is row 0; a code inserted in
  // between needs its row here.
  const std::pair<DWORD, int> formats[] = {
      {FourCc("IYUV"), 12}, {FourCc("I420"), 12}, {FourCc("YV12"), 12}, {FourCc("YUY2"), 16},
      {FourCc("YUYV"), 16}, {FourCc("UYVY"), 16}, {FourCc("YVYU"), 16}, {FourCc("YVU9"), 9},
      {BI_RGB, 8},          {BI_BITFIELDS, 16},   {BI_BITFIELDS, 16},   {BI_RGB, 24},
      {BI_RGB, 32}};
  // WMV1 chooses its output type during creation, so no packet is needed.
  config_.subtype = kSubtypeWmv1;
  for (int code = 1; code <= 13; ++code) {
    config_.colorCode = static_cast<ColorCode>(code);
    ASSERT_TRUE(Create()) << code;
    const BITMAPINFOHEADER& chosen = codec_.outputType.Bitmap();
    EXPECT_EQ(std::pair(chosen.biCompression, int{chosen.biBitCount}), formats[code - 1]) << code;
  }
}

TEST_F(WmvDecoder, AFailedOpenIsPrintedAndReleasesTheObject) {
  const auto expectTypesToFail = [&](uint32_t code) {
    EXPECT_FALSE(Create());
    // The code is printed as a signed number: 0xC0046083 reads -1073454973.
    EXPECT_EQ(printed_, "Set Video Types Failed,hr = " + std::to_string(HRESULT(code)) + ".\n");
    EXPECT_EQ(codec_.alive, 0);
  };
  config_.subtype = kSubtypeWmv1;
  // S_FALSE counts as a failure here, although it is a success code in COM.
  codec_.results = {{"GetOutputSizeInfo", S_FALSE}};
  expectTypesToFail(0xC0046083);
  codec_.results = {};
  // The audio type ends the search with its own error, even though the I420 type after it would
  // fit.
  codec_.listedTypes = {ListedAudioType({}), ListedVideoType(FourCc("I420"), 12)};
  expectTypesToFail(0xC0046084);
  // The compression is right but the depth is not 12 bits, so the type does not match.
  codec_.listedTypes = {ListedVideoType(FourCc("I420"), 16)};
  expectTypesToFail(0xC0046085);
  config_.colorCode = ColorCode::kUnknown;
  expectTypesToFail(0xC0046085);

  // WMV3 creates its object at the first key frame, so Create succeeds and the refusal shows up in
  // Decode.
  config_.subtype = kSubtypeWmv3;
  codec_.results = {{"Create", E_FAIL}};
  ASSERT_TRUE(Create());
  EXPECT_EQ(Decode(KeyPacket({1})), kWmvFailed);
  EXPECT_THAT(printed_, EndsWith("Create WMVDecMedia Object Failed,hr = -2147467259.\n"));
  EXPECT_EQ(WMVDec_Create(nullptr), nullptr);
}

TEST_F(WmvDecoder, EveryKeyFrameAfterAFailedOpenTriesAgainWithTheSamePrivateData) {
  const Bytes key = KeyPacket({1, 2, 3});
  ASSERT_TRUE(Create());
  codec_.results = {{"Create", E_FAIL}};
  EXPECT_EQ(Decode(key), kWmvFailed);
  // It fails as it did, and says so: nothing is fed to an object that is not there.
  EXPECT_EQ(Decode(key), kWmvFailed);
  // The private data was stored on the first attempt, so the lines about setting it are missing
  // now.
  EXPECT_EQ(printed_, "Create WMVDecMedia Object Failed,hr = -2147467259.\n");
  EXPECT_EQ(Decode(Packet({'P'})), kWmvFailed);

  codec_.results = {};
  EXPECT_EQ(Decode(key), kWmvKeyFrame);
  EXPECT_EQ(printed_, "Initialize WMV VideoDecoder Success.\n");
  EXPECT_EQ(Decode(Packet({'P'})), kWmvOtherFrame);
  EXPECT_EQ(Decode(key), kWmvKeyFrame);
  // The refused attempts are not counted, and the last key frame reuses the object.
  EXPECT_EQ(std::pair(codec_.created, codec_.alive), std::pair(1, 1));
}

TEST_F(WmvDecoder, RefusesBrokenPacketsAndSmallOutputsWithoutLosingItsObject) {
  // No decoder exists yet, so this passes a null handle.
  EXPECT_EQ(Decode(KeyPacket({1})), kWmvFailed);
  ASSERT_TRUE(Create());
  ASSERT_EQ(Decode(KeyPacket({1})), kWmvKeyFrame);
  // In turn: nothing, an incomplete length, no bitstream after empty data, none after two bytes of
  // data, and a length of 0xFFFFFFFF. Adding the 5 header bytes to that last one in 32 bits would
  // wrap to 4 and seem to fit the packet.
  const Bytes tooShort[] = {
      {}, {'I', 0, 0, 0}, {'I', 0, 0, 0, 0}, {'I', 2, 0, 0, 0, 7, 7}, {'I', 255, 255, 255, 255, 7}};
  for (const Bytes& packet : tooShort) {
    EXPECT_EQ(Decode(packet), kWmvFailed);
    EXPECT_EQ(printed_, "");
  }
  EXPECT_EQ(Decode(Packet({'X'})), kWmvFailed);
  EXPECT_EQ(printed_, "Decode WMV Frame Failed,Invalid Frame.\n");
  // One byte too little for the picture is refused, and the same kind of packet decodes again once
  // the size is right.
  EXPECT_EQ(Decode(Packet({'P'}), kPictureSize - 1), kWmvFailed);
  EXPECT_EQ(printed_, "WMV Decoder: Pull Data Failed,hr = -2147024809.\n");

  EXPECT_EQ(Decode(Packet({'P'}), kPictureSize), kWmvOtherFrame);
  EXPECT_EQ(codec_.created, 1);
}

TEST_F(WmvDecoder, RecoversFromTruncatedAndMutatedPackets) {
  ASSERT_TRUE(Create());
  // A short bitstream makes the random changes hit the frame kind, the length and the private data
  // often.
  standIns_.bitstreamLength = 8;
  const Bytes good = KeyPacket({1, 2, 3});
  // The default seed gives the same sequence in each run, so a failure can be repeated.
  std::minstd_rand random;
  PrintedBy([&] {
    for (int round = 0; round < 300; ++round) {
      Bytes bad = good;
      // About half of the new bytes are below 12, which makes lengths that are wrong but
      // plausible; large values alone would mostly fail the first size check.
      bad[random() % bad.size()] = random() % 2 ? random() % 12 : random();
      bad.resize(random() % 2 ? bad.size() : random() % bad.size());
      DecodeQuietly(bad, kPictureSize);
    }
  });
  EXPECT_EQ(Decode(good), kWmvKeyFrame);
  EXPECT_EQ(codec_.alive, 1);
}

TEST(WmvReaders, ReadLittleEndianValuesAtOddAddresses) {
  // The leading byte shifts the values to an odd offset. FE FF is -2 when signed, and the high
  // byte 0x92 sets the top bit of the unsigned value.
  const uint8_t bytes[] = {0, 0xFE, 0xFF, 0x34, 0x92};
  EXPECT_EQ(ReadInt16(bytes + 1), -2);
  EXPECT_EQ(ReadUint32(bytes + 1), 0x9234FFFEu);
}

}  // namespace
}  // namespace WMV9Codec
