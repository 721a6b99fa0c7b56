#include "video/coding/wmv9/wma_encodec.h"

#include <dshow.h>
#include <gmock/gmock.h>

#include "platform/owned.h"
#include "tests/support/windows_media_stand_ins.h"

namespace WMV9Codec {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using Bytes = std::vector<uint8_t>;

// One channel of 16-bit samples at 16000 Hz makes 2 bytes a sample and 32000 bytes a second.
constexpr WAVEFORMATEX kPcm = {WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};

// Rates are offered in bytes a second but configured in bits: Offer(4000) is an exact match for a
// bitRate of 32000.
RecordedType Offer(DWORD bytesPerSecond, WORD blockAlign = 100, DWORD rate = 16000,
                   WORD channels = 1, WORD bits = 16) {
  return ListedAudioType({0x161, channels, rate, bytesPerSecond, blockAlign, bits, 0});
}

class WmaEncoder : public testing::Test {
 protected:
  // Both encoders list the same type, so codecKind alone decides which of them is opened.
  WmaEncoder() { codec_.listedTypes = standIns_.voiceEncoder.listedTypes = {Offer(4000)}; }

  uint32_t ResultOfOpen() {
    TWMAEncodec encoder;
    const HRESULT result = encoder.Open(config_);
    // While the encoder lives, a successful opening holds one codec object; a failed one must
    // already have released its own.
    EXPECT_EQ(codec_.alive + standIns_.voiceEncoder.alive, SUCCEEDED(result) ? 1 : 0);
    return result;
  }

  // The index of the type that is chosen, or the error.
  uint32_t ChoiceAmong(const std::vector<RecordedType>& offers) {
    codec_.listedTypes = offers;
    // Success is 0 and falls through to the index. The error codes have their top bit set and
    // cannot be mistaken for one.
    if (const uint32_t error = ResultOfOpen()) return error;
    return std::ranges::find(offers, codec_.outputType.format, &RecordedType::format) -
           offers.begin();
  }

  WindowsMediaStandIns standIns_;
  StandInCodec& codec_ = standIns_.audioEncoder;
  WmaEncoderConfig config_ = {
      .inputFormat = kPcm, .bitRate = 32000, .codecKind = WmaCodecKind::kAudio};
};

TEST_F(WmaEncoder, SetsTheOutputTypeBeforeThePcmInput) {
  config_.peakConstrained = 1;
  config_.passes = 1;
  ASSERT_EQ(ResultOfOpen(), 0u);
  // No property is written here, although peakConstrained and passes are set, because
  // variableBitRate is not.
  EXPECT_THAT(codec_.calls, ElementsAre("GetOutputType", "SetOutputType", "SetInputType",
                                        "GetInputSizeInfo", "GetOutputSizeInfo"));
  const DMO_MEDIA_TYPE& input = codec_.inputType.fields;
  EXPECT_EQ(std::tuple(input.majortype, input.subtype, input.formattype, input.cbFormat),
            std::tuple(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, 18u));
  EXPECT_EQ(codec_.inputType.format, ListedAudioType(kPcm).format);
}

TEST_F(WmaEncoder, WritesItsSettingsInOrderAndEachRefusalHasItsCode) {
  StandInCodec& voice = standIns_.voiceEncoder;
  config_.codecKind = WmaCodecKind::kVoice;
  config_.variableBitRate = config_.peakConstrained = 1;
  config_.passes = 2;
  config_.peakBitRate = 48000;
  config_.peakBuffer = 3000;
  std::vector<std::string> written;
  // Each round refuses the next setting and lets the earlier ones pass, so the calls grow by one
  // and the codes count up from 0xC0046063 to 0xC0046067.
  uint32_t code = 0xC0046063;
  for (const std::string setting : {"_VBRENABLED=true", "_PASSESUSED=2", "_RMAX=48000",
                                    "_BMAX=3000", "MusicSpeechClassMode=2"}) {
    voice.results = {{setting.substr(0, setting.find('=')), E_FAIL}};
    written.push_back(setting);
    EXPECT_EQ(ResultOfOpen(), code++);
    EXPECT_EQ(voice.calls, written);
  }
  // The last refusal is still in force, so opening can succeed only because the class mode is no
  // longer written.
  config_.keepClassMode = 1;
  EXPECT_EQ(ResultOfOpen(), 0u);
}

TEST_F(WmaEncoder, ChoosesTheExactOrElseTheNearestBitRateForItsSamples) {
  // Of two exact matches the first wins, whatever the block size.
  EXPECT_EQ(ChoiceAmong({Offer(4001), Offer(4000), Offer(4000, 200)}), 1u);
  // 3500 and 4500 are equally far from 4000, and the earlier one is taken.
  EXPECT_EQ(ChoiceAmong({Offer(2000), Offer(3500), Offer(4500), Offer(8000)}), 1u);
  // The first three differ in sample rate, channels or bits and do not qualify. 128999 * 8 - 32000
  // = 999992 is still near enough.
  EXPECT_EQ(ChoiceAmong({Offer(4000, 100, 8000), Offer(4000, 100, 16000, 2),
                         Offer(4000, 100, 16000, 1, 24), Offer(128999)}),
            3u);
  // 129000 is off by exactly 1000000 bits a second, which is too far. The other rate times 8 would
  // wrap to 32000 in 32 bits and must not pass for an exact match.
  EXPECT_EQ(ChoiceAmong({Offer(129000), Offer(0x20000000 + 4000)}), 0xC0046061);
  // A type that is not audio ends the search with an error, even with an exact match after it.
  EXPECT_EQ(ChoiceAmong({Offer(3000), ListedVideoType(BI_RGB, 24), Offer(4000)}), 0xC0046060);
}

TEST_F(WmaEncoder, ThePacketRateCheckPassesOverSlowTypesUnlessThereIsNoOther) {
  EXPECT_EQ(ChoiceAmong({Offer(4000, 1334), Offer(4000, 1333)}), 0u);
  config_.checkPacketRate = 1;
  // At 32000 bits a second a type needs 3 packets a second: 4000 / 1334 falls just short and 4000
  // / 1333 just reaches it.
  EXPECT_EQ(ChoiceAmong({Offer(4000, 1334), Offer(4000, 1333)}), 1u);
  // A block size of 0 must not be divided by.
  EXPECT_EQ(ChoiceAmong({Offer(4000, 1334), Offer(4000, 0)}), 1u);
  // A slow type with the exact rate still beats a faster one that is merely near.
  EXPECT_EQ(ChoiceAmong({Offer(4001), Offer(4000, 1334)}), 1u);
  config_.bitRate = 40000;
  // At 40000 bits a second the limit is 5 packets: 5000 / 1000 meets it and 5000 / 1001 does not.
  EXPECT_EQ(ChoiceAmong({Offer(5000, 1001), Offer(5000, 1000)}), 1u);
}

TEST_F(WmaEncoder, OnePassOfVariableBitRateTakesOnlyItsQuality) {
  config_.variableBitRate = config_.passes = 1;
  config_.quality = 90;
  // The quality is the low byte, 0x5A for 90, and the upper bytes must match as well. Without a
  // match there is no nearest choice.
  EXPECT_EQ(ChoiceAmong({Offer(4000), Offer(0x7FFFFF4B), Offer(0x3FFFFF5A), Offer(0x7FFFFF5A)}),
            3u);
  EXPECT_EQ(ChoiceAmong({Offer(4000), Offer(0x7FFFFF4B)}), 0xC0046061);
}

TEST_F(WmaEncoder, FailsToOpenForOtherInputsKindsAndRefusals) {
  for (const char* call : {"Create", "GetOutputType", "SetOutputType", "SetInputType",
                           "GetInputSizeInfo", "GetOutputSizeInfo"}) {
    codec_.results = {{call, E_FAIL}};
    EXPECT_EQ(ResultOfOpen(), static_cast<uint32_t>(E_FAIL)) << call;
  }
  codec_.results = {};
  config_.inputFormat.wFormatTag = 3;
  EXPECT_EQ(WMAEnc_Create(&config_), nullptr);
  config_.inputFormat = kPcm;
  config_.codecKind = static_cast<WmaCodecKind>(3);
  EXPECT_EQ(ResultOfOpen(), 0xC0046062);
  EXPECT_EQ(WMAEnc_Create(nullptr), nullptr);
  EXPECT_EQ(WMAEnc_GetOutputType(nullptr, nullptr), E_POINTER);
}

TEST_F(WmaEncoder, EncodesWithAndWithoutTimesAndReportsEachFailure) {
  const Owned<TWMAEncodec*, WMAEnc_Close> encoder(WMAEnc_Create(&config_));
  DmoMediaType type;
  ASSERT_EQ(WMAEnc_GetOutputType(encoder.get(), type.Put()), S_OK);
  EXPECT_EQ(Bytes(type.pbFormat, type.pbFormat + type.cbFormat), Offer(4000).format);

  const Bytes pcm = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes output(4);
  // The parameters are copies that the call changes through their addresses, so the tuple shows
  // what came back.
  const auto encode = [&](uint32_t capacity, int64_t time, int64_t duration) {
    const int result = WMAEnc_Encode(encoder.get(), pcm.data(), pcm.size(), output.data(),
                                     &capacity, &time, &duration);
    return std::tuple(result, capacity, time, duration);
  };
  EXPECT_THAT(encode(4, 0, 2500), FieldsAre(1, 2, 1, 5000));
  EXPECT_THAT(output, ElementsAre(1, 5, 0, 0));
  EXPECT_EQ(codec_.inputFlags,
            DWORD{DMO_INPUT_DATA_BUFFERF_SYNCPOINT | DMO_INPUT_DATA_BUFFERF_TIME |
                  DMO_INPUT_DATA_BUFFERF_TIMELENGTH});
  // A time and duration of -1 mean none: both time flags are dropped and the values stay as they
  // are.
  EXPECT_THAT(encode(4, -1, -1), FieldsAre(1, 2, -1, -1));
  EXPECT_EQ(codec_.inputFlags, DWORD{DMO_INPUT_DATA_BUFFERF_SYNCPOINT});

  // The packet has two bytes and does not fit in one, so nothing is written and the times stay
  // untouched.
  EXPECT_THAT(encode(1, 7, 7), FieldsAre(0, 0, 7, 7));
  codec_.results = {{"GetInputStatus", S_OK}};
  EXPECT_THAT(encode(4, 7, 7), FieldsAre(static_cast<int>(0xC0046051), 0, 7, 7));
  // The codec still refuses input, yet the result is 0 and not 0xC0046051: the empty output is
  // noticed first.
  EXPECT_THAT(encode(0, 7, 7), FieldsAre(0, 0, 7, 7));
}

}  // namespace
}  // namespace WMV9Codec
