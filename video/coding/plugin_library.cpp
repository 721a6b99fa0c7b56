#include "video/coding/plugin_library.h"

#include "frame/base/module_file.h"
#include "platform/proc_address.h"
#include "video/coding/video_coding.h"

namespace YVideo {

bool PluginLibrary::Load(HMODULE module, const wchar_t* fileName, const wchar_t* failure) {
  if (loaded_) return true;
  const std::wstring folder = YBASELIB::ModuleFolder(module);
  if (folder.empty()) return false;
  path_ = folder + fileName;
  loaded_ = library_.Load(path_.c_str());
  if (!loaded_ && failure) VideoLog(failure, path_.c_str());
  return loaded_;
}

void PluginLibrary::Free() {
  library_.Free();
  loaded_ = false;
}

bool PluginLibrary::GetDefaultTable(VideoCodecTable& table) const {
  const auto getTable = ProcAs<KzVCodecFunction>(library_.GetProc("KzVCodec"));
  if (getTable) getTable(&table);
  return getTable != nullptr;
}

std::vector<PluginLibrary::ListedCodec> PluginLibrary::ListCodecs() const {
  const auto getCount = ProcAs<KzVCodecGetCountFunction>(library_.GetProc("KzVCodecGetCount"));
  const auto getTable = ProcAs<KzVCodecGetInfoFunction>(library_.GetProc("KzVCodecGetInfo"));
  if (!getCount || !getTable) return {};

  int count = 0;
  getCount(&count);
  std::vector<ListedCodec> codecs;
  for (int index = 0; index < count; ++index) {
    VideoCodecTable table = {};
    if (getTable(index, &table) != 0) continue;
    if (!table.GetCodecInfo) {
      VideoLog(L"<PluginLibrary::ListCodecs>,Codec %d of %s has no GetCodecInfo,skipped.\n", index,
               path_.c_str());
      continue;
    }
    VideoCodecInfo info = {};
    table.GetCodecInfo(&info);
    codecs.push_back({info.codecId, table});
  }
  return codecs;
}

}  // namespace YVideo
