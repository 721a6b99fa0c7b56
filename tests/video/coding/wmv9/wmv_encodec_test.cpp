#include "video/coding/wmv9/wmv_encodec.h"

#include <dshow.h>
#include <dvdmedia.h>
#include <gmock/gmock.h>
#include <wmcodecdsp.h>

#include "platform/owned.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/printed_by.h"
#include "tests/support/windows_media_stand_ins.h"
#include "video/coding/wmv9/video_types.h"

namespace WMV9Codec {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::FieldsAre;
using testing::StartsWith;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

class WmvEncoder : public testing::Test {
 protected:
  WmvEncoder() {
    // The frame sizes in the tests follow from these two values: a framed key frame takes 1 + 4 +
    // 13 + 1000 = 1018 bytes, another framed one 1 + 1000 = 1001, and an unframed one 1000.
    standIns_.privateData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    standIns_.bitstreamLength = 1000;
  }
  // The encoder has to go first, because members are destroyed only after this body and the count
  // would still include its codec object.
  ~WmvEncoder() override {
    encoder_.reset();
    EXPECT_EQ(codec_.alive, 0);
  }

  // The new encoder is made before reset() lets go of the previous one, so both exist for a
  // moment. After a failure encoder_ is empty.
  bool Create() {
    printed_ = PrintedBy([&] { encoder_.reset(WMVEnc_Create(&config_)); });
    return encoder_ != nullptr;
  }

  // The count is taken while the local encoder still exists, so a failed Open must have released
  // the codec object by itself, not through the destructor. encoder_ has to be empty here, or its
  // object would be counted too.
  uint32_t ResultOfOpen() {
    TWMVEncodec encoder;
    HRESULT result = S_OK;
    printed_ = PrintedBy([&] { result = encoder.Open(config_); });
    EXPECT_EQ(codec_.alive, SUCCEEDED(result) ? 1 : 0);
    return result;
  }

  // The result and the output length.
  std::pair<int, uint32_t> Encode(uint32_t capacity, bool keyRequest = false, bool framing = true) {
    // The buffer takes its size from capacity before the call overwrites it: capacity goes in as
    // the room available and comes back as the output length.
    const GuardedBuffer output(capacity);
    const int result = WMVEnc_Encode(encoder_.get(), picture_.data(), picture_.size(),
                                     output.data(), &capacity, keyRequest, framing);
    output_ = output.Bytes();
    return {result, capacity};
  }

  WindowsMediaStandIns standIns_;
  StandInCodec& codec_ = standIns_.videoEncoder;
  // Fields left out here keep their defaults, such as the bit rate of 300000 and the key distance
  // of 8000 that the first test expects.
  WmvEncoderConfig config_ = {.subtype = kSubtypeWmv3,
                              .colorCode = ColorCode::kI420,
                              .width = 64,
                              .height = 48,
                              .frameRate = 15};
  Owned<TWMVEncodec*, WMVEnc_Close> encoder_;
  // One I420 picture: 64 * 48 luma bytes and half as many for chroma, 4608 in all.
  const Bytes picture_ = Bytes(64 * 48 * 3 / 2, 0x55);
  Bytes output_;
  std::string printed_;
};

TEST_F(WmvEncoder, OpensWithItsDefaultsAndCallsInOrder) {
  // A negative crispness is written as 0.
  config_.crispness = -1;
  ASSERT_TRUE(Create());
  EXPECT_THAT(
      codec_.calls,
      ElementsAre("_VBRENABLED=false", "_PASSESUSED=1", "_RAVG=300000", "_VIDEOWINDOW=5000",
                  "_DECODERCOMPLEXITYREQUESTED=MP", "_INTERLACEDCODINGENABLED=false",
                  "_COMPLEXITYEX=0", "_KEYDIST=8000", "_CRISP=0", "SetInputType",
                  "SetPartialOutputType", "GetPrivateDataSize", "GetPrivateData", "SetOutputType",
                  "GetInputSizeInfo", "GetOutputSizeInfo", "Discontinuity"));
  EXPECT_EQ(printed_, "Video Input Size = 4608,Output Size = 1000.\n");
  // A second Open on an open encoder fails before it creates another codec object.
  EXPECT_TRUE(FAILED(encoder_->Open(config_)));
  EXPECT_EQ(codec_.created, 1);
}

TEST_F(WmvEncoder, WritesTheSettingsOfEachRateMode) {
  // Indexed by the numeric value of RateMode, so the rows must keep the order of the enumerators.
  // The empty last row means that mode 5 writes no rate property at all. _BMAX stays 5000 although
  // the video window is set to 700, so the two are separate settings.
  const Texts ofMode[] = {
      {"_VBRENABLED=false", "_PASSESUSED=1", "_RAVG=256000"},
      {"_VBRENABLED=false", "_PASSESUSED=2"},
      {"_VBRENABLED=true", "_PASSESUSED=1", "_VBRQUALITY=80"},
      {"_VBRENABLED=true", "_PASSESUSED=2"},
      {"_VBRENABLED=true", "_PASSESUSED=2", "_RAVG=256000", "_RMAX=900000", "_BMAX=5000"},
      {}};
  config_.colorCode = ColorCode::kYv12;
  config_.decoderComplexity = DecoderComplexity::kSimple;
  config_.complexity = 3;
  config_.bitRate = 256000;
  config_.keyDistanceMs = 2000;
  config_.crispness = 100;
  config_.videoWindowMs = 700;
  config_.interlaced = 5;
  for (int mode = 0; mode < 6; ++mode) {
    config_.rateMode = static_cast<RateMode>(mode);
    ASSERT_TRUE(Create());
    Texts expected = ofMode[mode];
    expected.insert(expected.end(), {"_VIDEOWINDOW=700", "_DECODERCOMPLEXITYREQUESTED=SP",
                                     "_INTERLACEDCODINGENABLED=true", "_COMPLEXITYEX=3",
                                     "_KEYDIST=2000", "_CRISP=100", "SetInputType"});
    // Cuts off the calls after SetInputType, which are the same for each mode. If there were too
    // few calls, resize() would add empty strings and the comparison would still fail.
    codec_.calls.resize(expected.size());
    EXPECT_EQ(codec_.calls, expected);
  }
}

TEST_F(WmvEncoder, TheSubtypeChoosesTheObjectItsProfileAndItsOutput) {
  const std::tuple<GUID, StandInCodec*, bool, DWORD> cases[] = {
      {kSubtypeWmv2, &codec_, true, FourCc("WMV2")},
      {kSubtypeMss1, &standIns_.screenEncoder, false, FourCc("MSS1")},
      {kSubtypeMss2, &standIns_.screenEncoder, false, FourCc("MSS2")},
      {SubtypeOf(FourCc("ABCD")), &codec_, false, FourCc("WMV1")}};
  config_.decoderComplexity = DecoderComplexity::kComplex;
  for (const auto& [subtype, codec, hasProfile, fourCc] : cases) {
    config_.subtype = subtype;
    ASSERT_TRUE(Create());
    EXPECT_EQ(codec->alive, 1);
    // The property must be absent where there is no profile, not merely hold another value.
    EXPECT_THAT(codec->calls, Contains("_DECODERCOMPLEXITYREQUESTED=CP").Times(hasProfile ? 1 : 0));
    EXPECT_EQ(codec->outputType.fields.subtype, SubtypeOf(fourCc));
    EXPECT_EQ(codec->outputType.Bitmap().biCompression, fourCc);
  }
}

TEST_F(WmvEncoder, DescribesTheInputOfEachColourCode) {
  // For a width of 10.
  const std::tuple<GUID, DWORD, int, DWORD> subtypeCompressionBitsStride[] = {
      {MEDIASUBTYPE_IYUV, FourCc("IYUV"), 12, 16}, {MEDIASUBTYPE_I420, FourCc("I420"), 12, 16},
      {MEDIASUBTYPE_YV12, FourCc("YV12"), 12, 16}, {MEDIASUBTYPE_YUY2, FourCc("YUY2"), 16, 20},
      {MEDIASUBTYPE_YUYV, FourCc("YUYV"), 16, 20}, {MEDIASUBTYPE_UYVY, FourCc("UYVY"), 16, 20},
      {MEDIASUBTYPE_YVYU, FourCc("YVYU"), 16, 20}, {MEDIASUBTYPE_YVU9, FourCc("YVU9"), 9, 12},
      {MEDIASUBTYPE_RGB8, BI_RGB, 8, 12},          {MEDIASUBTYPE_RGB555, BI_RGB, 16, 20},
      {MEDIASUBTYPE_RGB565, BI_RGB, 16, 20},       {MEDIASUBTYPE_RGB24, BI_RGB, 24, 32},
      {MEDIASUBTYPE_RGB32, BI_RGB, 32, 40}};
  // Ten pixels make the rounding of rows visible. The stride is width * bits rounded up to whole
  // groups of 32 bits: 10 * 12 = 120 bits become 128, or 16 bytes, and 10 * 24 = 240 bits become
  // 256, or 32 bytes.
  config_.width = 10;
  int code = 0;
  for (const auto& [subtype, compression, bits, stride] : subtypeCompressionBitsStride) {
    // Colour codes start at 1 and follow the order of the table, up to 13.
    config_.colorCode = static_cast<ColorCode>(++code);
    SCOPED_TRACE(code);
    ASSERT_TRUE(Create());
    const DWORD size = stride * 48;
    EXPECT_THAT(codec_.inputType.fields, FieldsAre(MEDIATYPE_Video, subtype, TRUE, FALSE, size,
                                                   FORMAT_VideoInfo, nullptr, 88, nullptr));
    const auto rectangle = FieldsAre(0, 0, 10, 48);
    // The bit rate is that of the raw pictures, for I420 16 * 48 * 15 * 8 = 92160. The frame time
    // counts units of 100 ns: 10000000 / 15 gives 666666, rounded down.
    EXPECT_THAT(codec_.inputType.As<VIDEOINFOHEADER>(),
                FieldsAre(rectangle, rectangle, size * 15 * 8, 0, 666666,
                          FieldsAre(40, 10, 48, 1, bits, compression, size, 0, 0, 0, 0)));
  }
}

TEST_F(WmvEncoder, TheOutputTypeEndsInThePrivateDataAndBothCanBeCopied) {
  ASSERT_TRUE(Create());
  // The partial type is the bare 88-byte header, since the codec hands out its private data only
  // after it has been set. The final type appends those 13 bytes and adds them to both the format
  // length and biSize.
  EXPECT_EQ(codec_.partialType.format.size(), 88u);
  EXPECT_EQ(codec_.partialType.Bitmap().biCompression, FourCc("WMV3"));
  const RecordedType& type = codec_.outputType;
  EXPECT_THAT(type.fields, FieldsAre(MEDIATYPE_Video, kSubtypeWmv3, FALSE, TRUE, 0,
                                     FORMAT_VideoInfo, nullptr, 88 + 13, nullptr));
  const auto rectangle = FieldsAre(0, 0, 64, 48);
  EXPECT_THAT(type.As<VIDEOINFOHEADER>(),
              FieldsAre(rectangle, rectangle, 300000, 0, 666666,
                        FieldsAre(40 + 13, 64, 48, 1, 24, FourCc("WMV3"), 4608, 0, 0, 0, 0)));
  EXPECT_EQ(Bytes(type.format.begin() + 88, type.format.end()), standIns_.privateData);

  Bytes data(20);
  // One byte less than the private data needs. The next call passes no buffer and only asks for
  // the length, which sets size to 13 so that the third call succeeds.
  uint32_t size = 12;
  EXPECT_EQ(WMVEnc_GetPrivateData(encoder_.get(), data.data(), &size), E_OUTOFMEMORY);
  EXPECT_EQ(WMVEnc_GetPrivateData(encoder_.get(), nullptr, &size), S_OK);
  EXPECT_EQ(WMVEnc_GetPrivateData(encoder_.get(), data.data(), &size), S_OK);
  data.resize(size);
  EXPECT_EQ(data, standIns_.privateData);

  DmoMediaType copy;
  EXPECT_EQ(TWMVEncodec().GetOutputType(copy.Put()), E_FAIL);
  ASSERT_EQ(WMVEnc_GetOutputType(encoder_.get(), copy.Put()), S_OK);
  // With the encoder closed, the format block can only be read if the copy has memory of its own.
  encoder_.reset();
  EXPECT_EQ(Bytes(copy.pbFormat, copy.pbFormat + copy.cbFormat), type.format);
}

TEST_F(WmvEncoder, AnOutputTypeCanBeMadeFromEitherVideoHeaderButFromNoOther) {
  ComPtr<IMediaObject> object;
  ASSERT_EQ(object.Create(CLSID_CWMVEncMediaObject2), S_OK);
  VIDEOINFOHEADER2 info = {};
  // This width and the frame time below are arbitrary marks that must turn up again in the output
  // header, although that is the shorter VIDEOINFOHEADER.
  info.rcTarget.right = 7;
  info.AvgTimePerFrame = 400000;
  info.bmiHeader = I420Format(64, 48);
  DmoMediaType input;
  input.SetFormat(FORMAT_VideoInfo2, info);
  // The codec object gets its input type before MakeVideoOutputType asks it for private data, the
  // same order in which the encoder works.
  object->SetInputType(0, &input, 0);

  DmoMediaType output;
  YBASELIB::YFlexBuffer privateData;
  ASSERT_EQ(MakeVideoOutputType(object, config_, input, &output, &privateData), S_OK);
  const VIDEOINFOHEADER& made = *output.FormatAs<VIDEOINFOHEADER>(FORMAT_VideoInfo);
  EXPECT_EQ(std::tuple(made.rcTarget.right, made.AvgTimePerFrame, made.bmiHeader.biHeight),
            std::tuple(7, 400000, 48));

  input.formattype = FORMAT_WaveFormatEx;
  EXPECT_EQ(MakeVideoOutputType(object, config_, input, &output, &privateData),
            static_cast<HRESULT>(0xC0046071));
}

TEST_F(WmvEncoder, ARefusedSettingEndsTheOpenWithItsCode) {
  const std::pair<std::string, uint32_t> cases[] = {
      {"_VBRENABLED", 0xC0046076},   {"_VBRQUALITY", 0xC0046077},
      {"_PASSESUSED", 0xC0046078},   {"_RAVG", 0xC0046079},
      {"_VIDEOWINDOW", 0xC004607A},  {"_RMAX", 0xC004607B},
      {"_BMAX", 0xC004607C},         {"_DECODERCOMPLEXITYREQUESTED", 0xC004607D},
      {"_COMPLEXITYEX", 0xC004607D}, {"_KEYDIST", 0xC004607E},
      {"_CRISP", 0xC004607F},        {"_INTERLACEDCODINGENABLED", 0xC0046080}};
  for (const auto& [name, code] : cases) {
    // _VBRQUALITY is written only in the quality mode. The peak-constrained mode writes the other
    // rate properties, so these two modes reach every case.
    config_.rateMode =
        name == "_VBRQUALITY" ? RateMode::kQuality : RateMode::kTwoPassPeakConstrained;
    codec_.results = {{name, E_INVALIDARG}};
    EXPECT_EQ(ResultOfOpen(), code) << name;
    // The refused property is the last call, so Open stopped there. Calls are recorded as
    // name=value, hence the comparison of the beginning only.
    EXPECT_THAT(codec_.calls.back(), StartsWith(name));
  }
  EXPECT_EQ(printed_, "SetVideoParams failed,hr = 0xc0046080.\n");
}

TEST_F(WmvEncoder, AFailedStepIsPrintedAndReleasesTheObject) {
  // Some steps pass on the codec's own code and others replace it. S_FALSE from the two size
  // queries counts as a failure although it is a success code for COM.
  const std::tuple<std::string, HRESULT, std::string, std::string> cases[] = {
      {"SetInputType", E_FAIL, "SetInputType", "80004005"},
      {"IWMCodecPrivateData", E_FAIL, "MakeVideoOutputType", "c0046072"},
      {"SetPartialOutputType", E_FAIL, "MakeVideoOutputType", "c0046073"},
      {"GetPrivateDataSize", E_FAIL, "MakeVideoOutputType", "c0046074"},
      {"GetPrivateData", E_FAIL, "MakeVideoOutputType", "c0046075"},
      {"SetOutputType", E_FAIL, "SetOutputType", "80004005"},
      {"GetInputSizeInfo", S_FALSE, "GetInputSizeInfo", "c0046083"},
      {"GetOutputSizeInfo", S_FALSE, "GetOutputSizeInfo", "c0046083"}};
  for (const auto& [call, result, step, code] : cases) {
    codec_.results = {{call, result}};
    EXPECT_EQ(ResultOfOpen(), std::stoul(code, nullptr, 16));
    const std::string failed = " failed,hr = 0x" + code + ".\n";
    // The same code is printed twice, first for the step itself and then for SetVideoTypes, which
    // contains it.
    EXPECT_EQ(printed_, step + failed + "SetVideoTypes" + failed);
  }

  codec_.results = {{"IPropertyBag", E_FAIL}};
  EXPECT_FALSE(Create());
  EXPECT_EQ(printed_, "SetVideoParams failed,hr = 0x80004002.\n");
  codec_.results = {{"Create", E_FAIL}};
  EXPECT_FALSE(Create());
  EXPECT_EQ(printed_, "Create encoder instance failed,hr = 0x80004005.\n");

  codec_.results = {};
  // Refusing only blocks of 32768 bytes or more lets the small allocations through and hits the
  // encoder's bitstream buffer.
  const AllocationWatch watch(/*refuseFrom=*/32768);
  EXPECT_FALSE(Create());
  EXPECT_THAT(printed_, testing::EndsWith("Alloc buffer failed.\n"));
}

TEST_F(WmvEncoder, RefusesImpossibleSettings) {
  const WmvEncoderConfig good = config_;
  config_.interlaced = 1;
  EXPECT_EQ(ResultOfOpen(), 0xC0046080);
  config_ = good;
  config_.colorCode = static_cast<ColorCode>(14);
  EXPECT_FALSE(Create());
  EXPECT_EQ(printed_, "Unknown input colorspace 14.\n");
  // The third pair makes 2^32 pixels, which would wrap around to 0 in 32 bits.
  for (const auto& [width, height, frameRate] :
       {std::tuple(0, 48, 15), std::tuple(64, -48, 15), std::tuple(1 << 16, 1 << 16, 15),
        std::tuple(64, 48, 0)}) {
    config_ = good;
    config_.width = width;
    config_.height = height;
    config_.frameRate = frameRate;
    EXPECT_FALSE(Create());
  }
  // All settings up to here were turned down before a codec object was created.
  EXPECT_EQ(codec_.created, 0);

  config_ = good;
  config_.decoderComplexity = static_cast<DecoderComplexity>(3);
  EXPECT_EQ(ResultOfOpen(), 0xC0046081);

  uint32_t size = 0;
  EXPECT_EQ(WMVEnc_Create(nullptr), nullptr);
  // The failed Create calls left encoder_ empty, so this encodes with a null encoder and must
  // leave the length untouched.
  EXPECT_EQ(Encode(2000), std::pair(kWmvFailed, 2000u));
  EXPECT_EQ(WMVEnc_GetPrivateData(nullptr, nullptr, &size), E_POINTER);
}

TEST_F(WmvEncoder, FramesKeyFramesWithThePrivateDataAndOthersWithOneByte) {
  ASSERT_TRUE(Create());
  const auto holdsPictureFrom = [&](size_t offset) {
    return standIns_.Decode(std::span(output_).subspan(offset)) == picture_;
  };
  EXPECT_EQ(Encode(1018), std::pair(kWmvKeyFrame, 1018u));
  // A marker byte, the length of the private data as four bytes with the lowest first, then the
  // data itself. The bitstream follows at offset 18.
  EXPECT_THAT(std::span(output_).first(18),
              ElementsAreArray({0x49, 13, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_TRUE(holdsPictureFrom(18));
  // The codec reads the caller's picture directly; no copy is made.
  EXPECT_EQ(codec_.input, picture_.data());
  EXPECT_EQ(codec_.inputFlags, DWORD{DMO_INPUT_DATA_BUFFERF_SYNCPOINT});

  EXPECT_EQ(Encode(5000, /*keyRequest=*/true), std::pair(kWmvKeyFrame, 1018u));
  EXPECT_EQ(Encode(1001), std::pair(kWmvOtherFrame, 1001u));
  EXPECT_EQ(output_[0], 0x50);
  EXPECT_TRUE(holdsPictureFrom(1));

  EXPECT_EQ(Encode(1000, /*keyRequest=*/true, /*framing=*/false), std::pair(kWmvKeyFrame, 1000u));
  EXPECT_EQ(Encode(1000, /*keyRequest=*/false, /*framing=*/false),
            std::pair(kWmvOtherFrame, 1000u));
  EXPECT_TRUE(holdsPictureFrom(0));

  // A new encoder is needed, since the private data is fetched during Open. The length field is
  // still written when it is 0, giving 5 + 1000 bytes.
  standIns_.privateData = {};
  ASSERT_TRUE(Create());
  EXPECT_EQ(Encode(1005), std::pair(kWmvKeyFrame, 1005u));
  EXPECT_THAT(std::span(output_).first(5), ElementsAre(0x49, 0, 0, 0, 0));
}

TEST_F(WmvEncoder, StaysUsableAfterEveryKindOfFailedFrame) {
  ASSERT_TRUE(Create());
  // One byte too few for the opening key frame. The next two calls are also one short, for an
  // ordinary framed frame and an unframed one.
  EXPECT_EQ(Encode(1017), std::pair(kWmvFailed, 1017u));
  EXPECT_EQ(Encode(1000), std::pair(kWmvFailed, 1000u));
  EXPECT_EQ(Encode(999, /*keyRequest=*/false, /*framing=*/false), std::pair(kWmvFailed, 999u));

  codec_.results = {{"GetInputStatus", S_OK}};
  EXPECT_EQ(Encode(2000), std::pair(kWmvFailed, 2000u));
  // The codec does not accept input, so the picture is never passed to it.
  EXPECT_EQ(codec_.calls.back(), "GetInputStatus");
  codec_.results = {{"ProcessOutput", S_FALSE}};
  // Without output from the codec the length becomes 0, whereas the failures above leave it as it
  // was.
  EXPECT_EQ(Encode(2000), std::pair(kWmvFailed, 0u));
  codec_.results = {};

  // The buffer holds 32768 bytes even though the codec asked for only 1000 when it was opened, so
  // this is the first length that does not fit.
  standIns_.bitstreamLength = 32769;
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Encode(40000), std::pair(kWmvFailed, 40000u)); }),
            "PullData failed,hr = 0x80070057.\n");
  standIns_.bitstreamLength = 32768;
  // Not a key frame, although no earlier call succeeded: the failed frames have used up the
  // opening one.
  EXPECT_EQ(Encode(40000), std::pair(kWmvOtherFrame, 32769u));
}

}  // namespace
}  // namespace WMV9Codec
