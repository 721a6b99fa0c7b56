/*
 * Builds a folder of plug-in libraries for a test and supplies the codec functions behind them.
 * StandInFolder copies ready-made libraries under the names a test asks for, loads them and hands
 * out their contents to be filled with tables from here. The tables' functions do no coding: they
 * note their calls in g_coder, answer as g_coder tells them to, and use the table's id as the
 * handle. As these functions live in the test program, not in the libraries, they share that one
 * g_coder, which a new StandInFolder resets.
 */
#include "tests/video/coding/stand_in_plugins.h"

#include <algorithm>
#include <stdexcept>

#include "frame/base/module_file.h"
#include "platform/proc_address.h"

namespace {

// The handle of a stand-in is the id of its table.
void Record(const char* entry, void* handle, const EncoderParams* settings = nullptr) {
  // Gives texts such as "OpenEncoder 6 quality 80" or "CloseEncoder 5", which the tests compare
  // word for word.
  g_coder.calls.push_back(entry + (" " + std::to_string(HandleToLong(handle))) +
                          (settings ? " quality " + std::to_string(settings->VBRQuality) : ""));
}

void* Open(const char* entry, int id, const EncoderParams* settings,
           const BITMAPINFOHEADER* format) {
  // Recorded before the answer, so a refused opening shows up too.
  Record(entry, LongToHandle(id), settings);
  g_coder.format = *format;
  return g_coder.opens ? LongToHandle(id) : nullptr;
}

int Code(const char* entry, void* handle, VideoCodecFrame* frame) {
  Record(entry, handle);
  g_coder.frame = *frame;
  // A copy, as the caller's buffer may be gone when the test looks.
  g_coder.input.assign(frame->input, frame->input + frame->inputLength);
  if (!g_coder.succeeds) return 0;
  // As careless of the capacity as a plug-in may be.
  std::ranges::copy(g_coder.output, frame->output);
  frame->outputLength = static_cast<uint32_t>(g_coder.output.size());
  frame->keyFrame = g_coder.keyFrame;
  return 1;
}

int WINAPI EncodeFrame(void* handle, VideoCodecFrame* frame) {
  return Code("EncodeFrame", handle, frame);
}

int WINAPI DecodeFrame(void* handle, VideoCodecFrame* frame) {
  return Code("DecodeFrame", handle, frame);
}

int WINAPI ControlEncoder(void* handle, const EncoderParams* settings) {
  Record("ControlEncoder", handle, settings);
  // Moves the first result to the back and returns it, so a list of 0 and 1 answers 0, 1, 0 and so
  // on. The list must not be empty.
  std::ranges::rotate(g_coder.controlResults, g_coder.controlResults.begin() + 1);
  return g_coder.controlResults.back();
}

void WINAPI CloseEncoder(void* handle) { Record("CloseEncoder", handle); }
void WINAPI CloseDecoder(void* handle) { Record("CloseDecoder", handle); }

template <int id>
struct Entries {
  static void WINAPI GetCodecInfo(VideoCodecInfo* info) { info->codecId = id; }
  static void* WINAPI OpenEncoder(const EncoderParams* settings, const BITMAPINFOHEADER* format) {
    return Open("OpenEncoder", id, settings, format);
  }
  static void* WINAPI OpenDecoder(const BITMAPINFOHEADER* format) {
    return Open("OpenDecoder", id, nullptr, format);
  }
  static constexpr VideoCodecTable kTable = {GetCodecInfo, OpenEncoder, EncodeFrame, ControlEncoder,
                                             CloseEncoder, OpenDecoder, DecodeFrame, CloseDecoder};
};

constexpr VideoCodecTable kTables[] = {Entries<1>::kTable, Entries<2>::kTable, Entries<3>::kTable,
                                       Entries<4>::kTable, Entries<5>::kTable, Entries<6>::kTable,
                                       Entries<7>::kTable};

}  // namespace

// Ids run from 1 to 7, and kTables has to keep their order.
VideoCodecTable StandInTable(VideoCodecId id) { return kTables[id - 1]; }

StandInFolder::StandInFolder() {
  // Static, so each folder of a run gets a new name and no file that is still loaded has to be
  // overwritten.
  static int count = 0;
  folder_ = std::filesystem::absolute("plugins" + std::to_string(++count));
  std::filesystem::create_directory(folder_);
  g_coder = {};
  Add(L"module.dll", Exports::kNone);
}

StandInLibraryContents& StandInFolder::Add(const std::wstring& fileName, Exports exports) {
  const wchar_t* const kSources[] = {L"stand_in_full.dll", L"stand_in_plain.dll",
                                     L"stand_in_mute.dll"};
  const std::wstring path = PathOf(fileName);
  std::filesystem::copy_file(YBASELIB::ModuleFolder(nullptr) + kSources[static_cast<int>(exports)],
                             path);
  // The handle is kept, so the library stays loaded and what the test fills in is still there when
  // the same file is loaded again.
  const HMODULE library = libraries_.emplace_back(LoadLibraryW(path.c_str())).get();
  if (!library) throw std::runtime_error("cannot load a stand-in library");
  return *ProcAs<StandInContentsFunction>(GetProcAddress(library, "StandInContents"))();
}

void StandInFolder::AddAllPlugins() {
  Add(L"H264EncKit.dll").defaultTable = StandInTable(kVideoCodecH264);
  Add(L"H264DecKit.dll").defaultTable = StandInTable(kVideoCodecQzrb);
  Add(L"Mpeg4Kit.dll").defaultTable = StandInTable(kVideoCodecXvid);
  StandInLibraryContents& vpx = Add(L"VPCodecKit.dll");
  vpx.defaultTable = StandInTable(kVideoCodecVp8);
  vpx.listed = kTables;
}
