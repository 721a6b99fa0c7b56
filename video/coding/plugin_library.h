#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frame/base/dynamic_library.h"
#include "kzmedia/video_plugin.h"

namespace YVideo {

// A codec plug-in library and its three exports.
class PluginLibrary {
 public:
  struct ListedCodec {
    int id;
    VideoCodecTable table;
  };

  // Loads `fileName` from the folder of `module`, and from nowhere else, unless a library is held.
  // `failure`, if given, is logged with the path when the library cannot be loaded.
  bool Load(HMODULE module, const wchar_t* fileName, const wchar_t* failure = nullptr);
  void Free();
  bool IsLoaded() const { return loaded_; }

  // False when the library has no such export.
  bool GetDefaultTable(VideoCodecTable& table) const;

  // Empty for a library that offers only its default table. A listed table without GetCodecInfo
  // has no id and is skipped with a message.
  std::vector<ListedCodec> ListCodecs() const;

 private:
  YBASELIB::YDynamicLibrary library_;
  std::wstring path_;
  bool loaded_ = false;
};

}  // namespace YVideo
