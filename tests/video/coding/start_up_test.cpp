// Starting the library, loading the plug-ins, and the registry.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/proc_address.h"
#include "platform/wide_text.h"
#include "tests/support/files.h"
#include "tests/support/loaded_module.h"
#include "tests/support/pe_image.h"
#include "tests/support/video_library.h"
#include "tests/video/coding/stand_in_plugins.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Exports = StandInFolder::Exports;

// The order counts: the test with missing plug-ins finds paths by index here and expects the
// failure messages in this order, so a new name in between would shift both.
constexpr const wchar_t* kPlugins[] = {L"VPCodecKit.dll", L"H264EncKit.dll", L"Mpeg4Kit.dll",
                                       L"H264DecKit.dll"};
constexpr BITMAPINFOHEADER kFormat = I420Format(64, 48);

// The codecs of the plug-ins that start, such as "encode 3 decode 3 decode 4 ".
std::string Available() {
  // Each owner is a temporary that ends with its condition, so a codec is closed again before the
  // next is opened and none is left when the library is released. The loop relies on consecutive
  // ids, from 3 for H264 to 7 for VP9.
  std::string codecs;
  for (int id = kVideoCodecH264; id <= kVideoCodecVp9; ++id) {
    const EncoderParams settings = TestEncoderParams(id);
    const std::string number = std::to_string(id) + " ";
    if (OwnedVideoEncoder(CreateVideoEncoder(&settings, &kFormat))) codecs += "encode " + number;
    if (OwnedVideoDecoder(CreateVideoDecoder(id, &kFormat))) codecs += "decode " + number;
  }
  return codecs;
}

// HandleToULong keeps the low 32 bits of the handle, which is what %u can print; a null module
// gives "Module = 0."
std::wstring StartedMessage(HMODULE module) {
  return FormatWide(L"Initialized video,Module = %u.\n", HandleToULong(module));
}

// The second round would fail if releasing left behind a loaded plug-in or state that keeps the
// library from starting afresh.
TEST(VideoStartUp, TheShippedPluginsLoadAndUnloadAgainAndAgain) {
  for (int round = 0; round < 2; ++round) {
    {
      const VideoLibrary library;
      // The text is compared up to the number, since that depends on where the module was loaded.
      EXPECT_THAT(VideoLibrary::Log().Text(),
                  testing::StartsWith(L"Init H264Config Success..\nInit FFDecConfig Success..\n"
                                      L"Initialized video,Module = "));
      // Id 4 appears for decoding alone, as no encoder starts for it.
      EXPECT_EQ(
          Available(),
          "encode 3 decode 3 decode 4 encode 5 decode 5 encode 6 decode 6 encode 7 decode 7 ");
      VideoLibrary::Log().Clear();
      // A second start while the library runs returns 1 and logs its own line, without the two
      // config lines that loading writes. One release then undoes both starts: the log after the
      // block has a single line and the plug-ins are gone.
      EXPECT_EQ(InitVideo(nullptr, GetVideoLogFunction()), 1);
      EXPECT_EQ(VideoLibrary::Log().Text(), StartedMessage(nullptr))
          << "loads nothing a second time";
      VideoLibrary::Log().Clear();
    }
    EXPECT_EQ(VideoLibrary::Log().Text(), L"Release video.\n");
    EXPECT_EQ(Available(), "");
    for (const wchar_t* plugin : kPlugins) EXPECT_EQ(GetModuleHandleW(plugin), nullptr);
  }
}

// The module, not the test, must hold the plug-ins. GetModuleHandleW adds no reference, so the
// lookups inside the block cannot keep a plug-in loaded and hide a missing release from the checks
// at the end.
TEST(VideoStartUp, TheModuleHoldsItsPluginsWhileItIsLoadedAndTheyNeedOnlyWindows) {
  const auto host = MakeCom<RecordingHost>();
  {
    const LoadedModule module;
    void* object = nullptr;
    // This call hands the module the host whose logger is read after the module is gone.
    module->CreateInstance(IID_IUnknown, IID_IUnknown, nullptr, host.Get(), &object);
    for (const wchar_t* name : kPlugins) {
      // A full path is looked up, so a library of the same name from another folder would not pass
      // for the plug-in.
      const HMODULE plugin = GetModuleHandleW(ProductPath(name).c_str());
      ASSERT_NE(plugin, nullptr) << name;
      EXPECT_THAT(ImportsFromOutsideWindows(plugin), IsEmpty()) << name;
      EXPECT_EQ(ExportCount(plugin), 3u);

      int count = 0;
      VideoCodecTable table = {};
      ProcAs<KzVCodecGetCountFunction>(GetProcAddress(plugin, "KzVCodecGetCount"))(&count);
      const auto list = ProcAs<KzVCodecGetInfoFunction>(GetProcAddress(plugin, "KzVCodecGetInfo"));
      // Valid indexes run from 0 to count - 1, with 0 as the result for success. One step past
      // either end must be refused.
      EXPECT_EQ(list(count - 1, &table), 0);
      EXPECT_NE(list(count, &table), 0);
      EXPECT_NE(list(-1, &table), 0);
    }
  }
  // The host was made outside the block, so its log outlives the module and can show what was
  // written during unloading.
  EXPECT_EQ(host->logger->Text(), L"Release video.\n");
  for (const wchar_t* plugin : kPlugins) EXPECT_EQ(GetModuleHandleW(plugin), nullptr);
}

// Two plug-ins are absent and one is no library at all: 4096 times 'M' lacks the "MZ" that starts
// a Windows image. Each of the three gets its own message, and Mpeg4Kit.dll still supplies id 5.
TEST(VideoStartUp, MissingAndBrokenPluginsAreLoggedAndTheRestWork) {
  StandInFolder folder;
  SaveFile(folder.PathOf(L"H264EncKit.dll"), std::vector<uint8_t>(4096, 'M'));
  folder.Add(L"Mpeg4Kit.dll").defaultTable = StandInTable(kVideoCodecXvid);
  // Not even a library of the right name that is in the process already will do.
  StandInFolder elsewhere;
  elsewhere.AddAllPlugins();
  {
    const VideoLibrary library(folder.Module());
    EXPECT_EQ(VideoLibrary::Log().Text(),
              L"Load vp8codec library " + folder.PathOf(kPlugins[0]) + L" failed.\n" +
                  L"Load h264enc library " + folder.PathOf(kPlugins[1]) + L" failed.\n" +
                  L"Load h264dec library " + folder.PathOf(kPlugins[3]) + L" failed.\n" +
                  StartedMessage(folder.Module()));
    EXPECT_EQ(Available(), "encode 5 decode 5 ");
  }

  VideoLibrary::Log().Clear();
  // Starting works without a log function too: the result is 1 although three plug-ins fail to
  // load, and nothing reaches the log that was just cleared. No VideoLibrary object owns this
  // start, hence the release by hand.
  EXPECT_EQ(InitVideo(folder.Module(), nullptr), 1);
  EXPECT_EQ(Available(), "encode 5 decode 5 ");
  ReleaseVideo();
  EXPECT_EQ(VideoLibrary::Log().Text(), L"");
}

// These libraries load, so there is no "Load ... failed" line, but they have no function to ask
// for a table. The decoder message ends without a line break, which is why the start message
// follows it directly.
TEST(VideoStartUp, APluginWithoutExportsOffersNothing) {
  StandInFolder folder;
  for (const wchar_t* plugin : kPlugins) folder.Add(plugin, Exports::kNone);
  const VideoLibrary library(folder.Module());
  EXPECT_EQ(VideoLibrary::Log().Text(),
            L"FFDecConfig Load H264 Decoder Failed!" + StartedMessage(folder.Module()));
  EXPECT_EQ(Available(), "");
}

TEST(VideoStartUp, ACodecWithoutAnEntryThatItNeedsDoesNotStart) {
  using Table = VideoCodecTable;
  // The cases show that encoding needs its open, encode and close entries and decoding its own
  // three. Taking OpenEncoder away leaves the decoders alone, while taking one entry from each
  // side leaves nothing. The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    void (*remove)(Table&);
    const char* available;
  } kCases[] = {
      // What a table offers is used, although the library counts as not loaded.
      {[](Table& table) { table.OpenEncoder = nullptr; }, "decode 3 decode 4 decode 5 decode 6 "},
      {[](Table& table) { table.OpenDecoder = nullptr; }, "encode 3 encode 5 encode 6 "},
      {[](Table& table) { table.EncodeFrame = nullptr, table.CloseDecoder = nullptr; }, ""},
      {[](Table& table) { table.DecodeFrame = nullptr, table.CloseEncoder = nullptr; }, ""},
      // All is there, but no plug-in lists VP9.
      {[](Table&) {}, "encode 3 decode 3 decode 4 encode 5 decode 5 encode 6 decode 6 "},
  };
  for (const auto& [remove, available] : kCases) {
    StandInFolder folder;
    // The id in the default table does not decide what it is used for: all four plug-ins hand out
    // id 7 here, yet they serve ids 3 to 6 and not 7.
    Table table = StandInTable(kVideoCodecVp9);
    remove(table);
    for (const wchar_t* plugin : kPlugins) {
      folder.Add(plugin, Exports::kDefaultOnly).defaultTable = table;
    }
    const VideoLibrary library(folder.Module());
    EXPECT_EQ(Available(), available);
  }
}

TEST(VideoStartUp, FurtherDecodersOfTheH264PluginAreKeptButNotUsed) {
  StandInFolder folder;
  VideoCodecTable nameless = StandInTable(kVideoCodecWmv9);
  nameless.GetCodecInfo = nullptr;
  // Entry 0 is empty and passed over without a message, entry 1 is logged and skipped for want of
  // GetCodecInfo, VP8 occurs twice but is reported once, and VP9 is not reported.
  const VideoCodecTable listed[] = {{},
                                    nameless,
                                    StandInTable(kVideoCodecVp8),
                                    StandInTable(kVideoCodecWmv9),
                                    StandInTable(kVideoCodecVp8),
                                    StandInTable(kVideoCodecVp9)};
  folder.Add(L"H264DecKit.dll") = {StandInTable(kVideoCodecH264), listed, nullptr, nullptr};
  {
    const VideoLibrary library(folder.Module());
    EXPECT_TRUE(VideoLibrary::Log().Contains(
        L"failed.\n<PluginLibrary::ListCodecs>,Codec 1 of " + folder.PathOf(L"H264DecKit.dll") +
        L" has no GetCodecInfo,skipped.\nFFDecConfig Load VP8 Decoder Success."
        L"FFDecConfig Load WMV9 Decoder Success.Init FFDecConfig Success..\n"))
        << VideoLibrary::Log().Text();
    EXPECT_EQ(g_ffDecConfig.Vp8Table().OpenDecoder, listed[2].OpenDecoder);
    EXPECT_EQ(g_ffDecConfig.Wmv9Table().OpenDecoder, listed[3].OpenDecoder);
    // The default table of this one plug-in serves both id 3 and id 4. The VP8 and WMV9 tables
    // that were kept add no decoder to the list.
    EXPECT_EQ(Available(), "decode 3 decode 4 ");
  }
  // Releasing also clears the tables, which would otherwise point into an unloaded library.
  EXPECT_EQ(g_ffDecConfig.Vp8Table().OpenDecoder, nullptr);
}

TEST(VideoCodecRegistry, ListsSevenCodecsAndWritesOnlyWhatFits) {
  std::vector<std::wstring> rows;
  wchar_t name[64];
  int id = 0;
  for (int index = 0; index < VideoCodec_GetCount(); ++index) {
    // The result is the length of the name without its terminator, such as 10 for "H264 Codec",
    // and 0 means refusal.
    const int length = VideoCodec_GetInfo(index, name, std::size(name), &id);
    rows.push_back(FormatWide(L"%d %s %d", id, name, length));
  }
  EXPECT_THAT(rows, ElementsAre(L"1 Mpeg4 Codec 1 13", L"2 Mpeg4 Codec 2 13", L"3 H264 Codec 10",
                                L"4 QZRB Codec 10", L"5 XVID Codec 10", L"6 VP8 Codec 9",
                                L"7 VP9 Codec 9"));

  EXPECT_EQ(VideoCodec_GetInfo(-1, name, 64, &id), 0);
  EXPECT_EQ(VideoCodec_GetInfo(7, name, 64, &id), 0);
  // The name at index 3 has 10 characters and needs 11 with its terminator. With room for 10 the
  // call writes neither name nor id, so both still hold what index 6 left there in the loop.
  EXPECT_EQ(VideoCodec_GetInfo(3, name, 10, &id), 0);
  EXPECT_STREQ(name, L"VP9 Codec");
  EXPECT_EQ(id, 7);
  EXPECT_EQ(VideoCodec_GetInfo(3, name, 11, &id), 10);
}

TEST(VideoFlatInterface, NullHandlesAndUnknownCodecsGiveNothing) {
  const VideoLibrary library;
  VideoLibrary::Log().Clear();
  // Beside the id of DivX, the loop takes values on both sides of the range 1 to 7.
  VideoCodecFrame frame = {};
  // The DivX library is never loaded.
  for (const int id : {-1, 0, int{kVideoCodecDivX}, 8}) {
    const EncoderParams settings = TestEncoderParams(id);
    EXPECT_EQ(CreateVideoEncoder(&settings, &kFormat), nullptr);
    EXPECT_EQ(CreateVideoDecoder(id, &kFormat), nullptr);
  }
  const EncoderParams settings = TestEncoderParams(kVideoCodecH264);
  EXPECT_EQ(VideoEncProcessor_SetParam(nullptr, &kFormat, &settings), 0);
  EXPECT_EQ(VideoEncProcessor_Process(nullptr, &frame), 0);
  EXPECT_EQ(EncodeVideoFrame(nullptr, &frame), 0);
  EXPECT_EQ(DecodeVideoFrame(nullptr, &frame), 0);
  EXPECT_EQ(FrameRateControl_Admit(nullptr), 0);
  FrameRateControl_SetFrameRate(nullptr, 10);
  FrameRateControl_Destroy(nullptr);
  VideoEncProcessor_Destroy(nullptr);
  EXPECT_EQ(VideoLibrary::Log().Text(), L"");

  CVideoEncoder* encoder = CreateVideoEncoder(&settings, &kFormat);
  CVideoDecoder* decoder = CreateVideoDecoder(kVideoCodecH264, &kFormat);
  for (int round = 0; round < 2; ++round) {
    // Destroying takes the address of the handle and sets the handle to null, so the second round
    // passes null handles and must do nothing.
    DestroyVideoEncoder(&encoder);
    DestroyVideoDecoder(&decoder);
    EXPECT_TRUE(!encoder && !decoder);
  }
}

TEST(VideoFlatInterface, GivesTheI420FormOfAFormat) {
  const BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, 24, 64, 48);
  BITMAPINFOHEADER planar = {};
  // Here 0 means success and 1 refusal, the reverse of InitVideo. The 24-bit picture of 9216 bytes
  // becomes one of 64 * 48 * 3 / 2 = 4608 bytes.
  EXPECT_EQ(VideoFormat_GetI420(&rgb, &planar), 0);
  EXPECT_EQ(planar.biSizeImage, kFormat.biSizeImage);
  EXPECT_EQ(VideoFormat_GetI420(&planar, nullptr), 1);
}

}  // namespace
}  // namespace YVideo
