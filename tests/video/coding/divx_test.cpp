// The DivX classes and their configuration, against a stand-in "encore" and "decore".

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/wide_text.h"
#include "tests/support/files.h"
#include "tests/video/coding/stand_in_plugins.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

using testing::ElementsAre;
using Exports = StandInFolder::Exports;

// 4 x 2 pixels of 16 bits make the 16 bytes that the lengths and capacities below are measured
// against.
constexpr BITMAPINFOHEADER kFormat = MakeBitmapFormat(BI_RGB, 16, 4, 2);

// The records are read by position, and not through the declarations under test.
struct Library {
  // The lowest version the loader takes; a test shows one less refused.
  int version = 20031007;
  int failingOperation = -1;
  char frameType = 'I';
  std::vector<std::string> calls;
  std::array<uint32_t, 52> settings = {};
  // A 40-byte header and three colour masks make 13 words. The encoder fills only the first ten.
  std::array<uint32_t, 13> format = {};
} g_library;

// In both directions first is the picture and second the bitstream, so the encoder reads first and
// the decoder writes it.
struct FrameRecord {
  uint8_t* first;
  uint8_t* second;
  uint32_t words[3];
};

// Notes the call even when it is the one set to fail. A wrong handle shows up in the recorded text
// and so breaks the comparison with the expected calls.
int Finish(const char* entry, void* handle, int operation, const std::string& details = "") {
  g_library.calls.push_back(entry + std::to_string(operation) + details +
                            (handle == &g_library ? "" : " with a wrong handle"));
  return operation == g_library.failingOperation ? -1 : 0;
}

// On a create call the argument is an address to fill, not a handle. It stays unwritten on
// failure, and the returned pointer takes its place so that Finish does not report a wrong handle.
void* Create(void* address, int operation) {
  if (operation != g_library.failingOperation) *static_cast<void**>(address) = &g_library;
  return &g_library;
}

int __cdecl Encore(void* handle, int operation, void* first, void* second) {
  // Answered before any handle exists and not recorded, so loading leaves no trace in calls.
  if (operation == 4) return g_library.version;
  if (operation == 0) {
    handle = Create(handle, operation);
    std::memcpy(&g_library.format, first, sizeof(BITMAPINFOHEADER));
    std::memcpy(&g_library.settings, second, sizeof(g_library.settings));
  } else if (operation == 2) {
    auto* const frame = static_cast<FrameRecord*>(first);
    frame->second[0] = frame->first[0] + 1;
    frame->words[0] = 1;
    static_cast<char*>(second)[32] = g_library.frameType;
  }
  return Finish("encore ", handle, operation);
}

int __cdecl Decore(void* handle, int operation, void* first, void* second) {
  if (operation == 1) handle = Create(handle, operation);
  if (operation == 3) std::memcpy(&g_library.format, first, sizeof(g_library.format));
  if (operation == 4) {
    // Only the odd options exist, and they start at 9.
    const uint32_t option = *static_cast<uint32_t*>(first);
    int& value = *static_cast<int*>(second);
    // Numbers below 0x80000000 set an option and are recorded; with the top bit set the option is
    // only queried. So 0x80000001 is found and reads 9, while 0x80000002 is refused.
    if (option < 0x80000000) {
      return Finish("decore ", handle, 4, ToUtf8(FormatWide(L": %d = %d", option, value)));
    }
    value = 9;
    return option % 2 == 1 ? 0 : -1;
  }
  if (operation == 5) {
    auto* const frame = static_cast<FrameRecord*>(first);
    EXPECT_THAT(frame->words, ElementsAre(1, 1, 0));
    std::fill_n(frame->first, kFormat.biSizeImage, frame->second[0]);
  }
  return Finish("decore ", handle, operation);
}

class DivX : public WithStandInPlugins {
 protected:
  DivX() {
    g_library = {};
    folder_.Add(L"Divx.dll") = {{}, {}, Encore, Decore};
  }
  // g_divxConfig is shared by all the tests here, so one must not leave its library loaded for the
  // next.
  ~DivX() override { g_divxConfig.Unload(); }

  int Load(const wchar_t* source = L"none.dll", const wchar_t* target = L"Divx.dll") {
    g_divxConfig.Unload();
    return g_divxConfig.InstallAndLoad(folder_.PathOf(source), folder_.PathOf(target));
  }
};

TEST_F(DivX, LoadsOnlyACompleteAndRecentLibraryAndOverwritesNone) {
  EXPECT_EQ(g_divxConfig.Load(folder_.Module()), 0) << "nothing to install and nothing installed";

  folder_.Add(L"YVideo.dll", Exports::kDefaultOnly);
  EXPECT_EQ(Load(L"YVideo.dll", L"installed.dll"), 0) << "it has no decore";
  // The source was copied before it proved unusable, and the copy stays. The next load therefore
  // fails too: a good source does not replace a file already there.
  EXPECT_EQ(LoadFile(folder_.PathOf(L"installed.dll")), LoadFile(folder_.PathOf(L"YVideo.dll")));
  EXPECT_EQ(Load(L"Divx.dll", L"installed.dll"), 0);

  EXPECT_EQ(Load(), 1);
  --g_library.version;
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(CreateVideoDecoder(kVideoCodecDivX, &kFormat), nullptr);
}

TEST_F(DivX, TheEncoderFillsTheLibrarysSettings) {
  ASSERT_EQ(Load(), 1);
  // A bitrate of 0 or -1 gives 128000. Quality turns into a quantizer that falls from 31 at 0 to 1
  // at 100, and 200 gives no less than 100 does.
  const struct {
    int mode, bitrate, quality;
    uint32_t kindWord, bitrateWord;
    float quantizer;
  } kCases[] = {{0, 64000, 50, 1, 64000, 16.5f},
                {1, 0, 100, 0, 128000, 1},
                {2, 64000, 0, 1, 64000, 31},
                {3, -1, 200, 0, 128000, 1}};
  for (const auto& row : kCases) {
    const EncoderParams settings = {kVideoCodecDivX, row.mode, 12, row.quality, 0, row.bitrate, 24};
    EXPECT_TRUE(OwnedVideoEncoder(CreateVideoEncoder(&settings, &kFormat)));
    // The float is compared by its bits, as the settings are read as words. All words not named
    // here must be 0.
    std::array<uint32_t, 52> expected = {
        row.kindWord, row.bitrateWord, std::bit_cast<uint32_t>(row.quantizer), 0, 12, 1, 0, 24};
    expected[18] = 5;
    EXPECT_EQ(g_library.settings, expected) << row.mode;
    EXPECT_EQ(std::memcmp(&g_library.format, &kFormat, sizeof(kFormat)), 0);
  }
}

TEST_F(DivX, TheEncoderReportsLengthKeyFrameAndFailure) {
  ASSERT_EQ(Load(), 1);
  const EncoderParams settings = TestEncoderParams(kVideoCodecDivX);
  OwnedVideoEncoder encoder(CreateVideoEncoder(&settings, &kFormat));
  const uint8_t input[16] = {41};
  uint8_t output[16] = {};
  VideoCodecFrame frame;
  const auto encode = [&](uint32_t length, uint32_t capacity) {
    frame = {input, length, output, capacity, 0};
    return EncodeVideoFrame(encoder.get(), &frame);
  };
  for (const char type : {'I', 'P'}) {
    g_library.frameType = type;
    EXPECT_EQ(encode(16, 16), 1);
    EXPECT_EQ(frame.keyFrame, type == 'I');
    EXPECT_EQ(frame.outputLength, 1u);
    EXPECT_EQ(output[0], 42);
  }
  // Both are refused before the library is called; a whole picture's capacity is asked for
  // although this bitstream is one byte. The recorded encode calls are the two successes and the
  // one set to fail.
  EXPECT_EQ(encode(15, 16), 0);
  EXPECT_EQ(encode(16, 15), 0);
  g_library.failingOperation = 2;
  EXPECT_EQ(encode(16, 16), 0);
  encoder.reset();
  g_library.failingOperation = 0;
  EXPECT_EQ(CreateVideoEncoder(&settings, &kFormat), nullptr);
  EXPECT_THAT(g_library.calls,
              ElementsAre("encore 0", "encore 2", "encore 2", "encore 2", "encore 1", "encore 0"));
}

TEST_F(DivX, TheDecoderSetsTheOutputClearsTheOptionsAndDecodes) {
  ASSERT_EQ(Load(), 1);
  OwnedVideoDecoder decoder(CreateVideoDecoder(kVideoCodecDivX, &kFormat));
  EXPECT_EQ(std::memcmp(&g_library.format, &kFormat, sizeof(kFormat)), 0);
  EXPECT_THAT(std::span(g_library.format).last(3), ElementsAre(0xF800, 0x7E0, 0x1F));

  const VideoPacket packet(VideoPacketHeader::kSize + 1, 42);
  EXPECT_EQ(DecodePacket(decoder.get(), packet, 20), std::vector<uint8_t>(16, 42));
  // 15 bytes cannot hold the picture of 16, so the library is not asked; hence two decode calls
  // below and not three.
  EXPECT_TRUE(DecodePacket(decoder.get(), packet, 15).empty());
  g_library.failingOperation = 5;
  EXPECT_TRUE(DecodePacket(decoder.get(), packet, 16).empty());
  decoder.reset();
  EXPECT_THAT(g_library.calls, ElementsAre("decore 1", "decore 3", "decore 4: 1 = 0",
                                           "decore 4: 3 = 0", "decore 5", "decore 5", "decore 2"));
}

TEST_F(DivX, ADecoderThatDoesNotStartIsReleased) {
  ASSERT_EQ(Load(), 1);
  const BITMAPINFOHEADER empty = I420Format(4, 0);
  EXPECT_EQ(CreateVideoDecoder(kVideoCodecDivX, &empty), nullptr);
  EXPECT_EQ(TakeLog(),
            L"CVideoDecoderDivX::StartDecompress mbiout.biout.width=4, mbiout_biout.height=0\n");
  for (const int operation : {1, 3}) {
    g_library.failingOperation = operation;
    EXPECT_EQ(CreateVideoDecoder(kVideoCodecDivX, &kFormat), nullptr);
  }
  // A height of 0 ends with the handle released before operation 3. A failed create leaves nothing
  // to release. When operation 3 fails, the options are still cleared before the release.
  EXPECT_THAT(g_library.calls,
              ElementsAre("decore 1", "decore 2", "decore 1", "decore 1", "decore 3",
                          "decore 4: 1 = 0", "decore 4: 3 = 0", "decore 2"));
}

}  // namespace
}  // namespace YVideo
