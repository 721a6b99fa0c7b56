#include "video/coding/codec_configs.h"

#include "frame/base/module_file.h"
#include "platform/proc_address.h"
#include "video/coding/video_coding.h"

namespace YVideo {

[[gnu::init_priority(1001)]] CXvidConfig g_xvidConfig;
[[gnu::init_priority(1002)]] CDivxConfig g_divxConfig;
[[gnu::init_priority(1003)]] CVP8Config g_vp8Config;
[[gnu::init_priority(1004)]] CH264Config g_h264Config;
[[gnu::init_priority(1005)]] CFFDecConfig g_ffDecConfig;

namespace {

constexpr int kOldestDivxVersion = 20031007;

bool OpensBoth(const VideoCodecTable& table) { return table.OpenEncoder && table.OpenDecoder; }

}  // namespace

int CXvidConfig::Load(HMODULE module) {
  if (library_.IsLoaded() && OpensBoth(table_)) return 1;
  if (!library_.Load(module, L"Mpeg4Kit.dll")) return 0;
  if (!OpensBoth(table_) && !library_.GetDefaultTable(table_)) return 0;
  return OpensBoth(table_);
}

void CXvidConfig::Unload() {
  library_.Free();
  table_ = {};
}

int CDivxConfig::Load(HMODULE module) {
  const std::wstring folder = YBASELIB::ModuleFolder(module);
  wchar_t systemFolder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(systemFolder, MAX_PATH);
  if (folder.empty() || length == 0 || length >= MAX_PATH) return 0;
  return InstallAndLoad(folder + L"YVideo.dll", systemFolder + std::wstring(L"\\Divx.dll"));
}

int CDivxConfig::InstallAndLoad(const std::wstring& source, const std::wstring& target) {
  if (encore_ && decore_) return 1;
  if (!library_) {
    CopyFileW(source.c_str(), target.c_str(), /*bFailIfExists=*/TRUE);
    library_.reset(LoadLibraryW(target.c_str()));
    if (!library_) return 0;
  }
  const auto encore = ProcAs<DivxFunction>(GetProcAddress(library_.get(), "encore"));
  const auto decore = ProcAs<DivxFunction>(GetProcAddress(library_.get(), "decore"));
  if (!encore || !decore ||
      encore(nullptr, kEncoreVersion, nullptr, nullptr) < kOldestDivxVersion) {
    return 0;
  }
  encore_ = encore;
  decore_ = decore;
  return 1;
}

void CDivxConfig::Unload() {
  library_.reset();
  encore_ = decore_ = nullptr;
}

int CVP8Config::Load(HMODULE module) {
  if (OpensBoth(vp8Table_)) return 1;
  if (!library_.Load(module, L"VPCodecKit.dll", L"Load vp8codec library %s failed.\n") ||
      !library_.GetDefaultTable(vp8Table_) || !OpensBoth(vp8Table_)) {
    return 0;
  }
  if (OpensBoth(vp9Table_)) return 1;
  for (const PluginLibrary::ListedCodec& codec : library_.ListCodecs()) {
    if (codec.id == kVideoCodecVp9) {
      vp9Table_ = codec.table;
      break;
    }
  }
  return 1;
}

void CVP8Config::Unload() {
  library_.Free();
  vp8Table_ = vp9Table_ = {};
}

int CH264Config::Load(HMODULE module) {
  if (table_.OpenEncoder) return 1;
  if (!library_.Load(module, L"H264EncKit.dll", L"Load h264enc library %s failed.\n") ||
      !library_.GetDefaultTable(table_) || !table_.OpenEncoder) {
    return 0;
  }
  VideoLog(L"Init H264Config Success..\n");
  return 1;
}

void CH264Config::Unload() {
  library_.Free();
  table_ = {};
}

int CFFDecConfig::Load(HMODULE module) {
  if (library_.IsLoaded()) return 1;
  if (!library_.Load(module, L"H264DecKit.dll", L"Load h264dec library %s failed.\n")) return 0;
  if (!h264Table_.OpenDecoder) {
    if (!library_.GetDefaultTable(h264Table_)) {
      VideoLog(L"FFDecConfig Load H264 Decoder Failed!");
      return 0;
    }
    if (!h264Table_.OpenDecoder) return 0;
  }

  for (const PluginLibrary::ListedCodec& codec : library_.ListCodecs()) {
    if (codec.id == kVideoCodecWmv9 && !wmv9Table_.OpenDecoder) {
      wmv9Table_ = codec.table;
      VideoLog(L"FFDecConfig Load WMV9 Decoder Success.");
    } else if (codec.id == kVideoCodecVp8 && !vp8Table_.OpenDecoder) {
      vp8Table_ = codec.table;
      VideoLog(L"FFDecConfig Load VP8 Decoder Success.");
    }
  }
  VideoLog(L"Init FFDecConfig Success..\n");
  return 1;
}

void CFFDecConfig::Unload() {
  library_.Free();
  wmv9Table_ = h264Table_ = vp8Table_ = {};
}

}  // namespace YVideo
