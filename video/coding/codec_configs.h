// The five process-wide objects that hold the codec libraries and their entries. They are loaded
// before and unloaded after all other use; in between they are only read.
//
// Load takes the handle of the module beside which the library lies, and returns 1 when its codecs
// can be used. A table keeps what the library offers even when an entry is missing, so that an
// encoder works without its decoder; the classes refuse to start without the entries they call.
#pragma once

#include <windows.h>

#include <string>

#include "kzmedia/video_plugin.h"
#include "platform/owned.h"
#include "video/coding/divx_library.h"
#include "video/coding/plugin_library.h"

namespace YVideo {

// Mpeg4Kit.dll
class CXvidConfig {
 public:
  virtual ~CXvidConfig() = default;
  int Load(HMODULE module);
  void Unload();

  const VideoCodecTable& Table() const { return table_; }

 private:
  PluginLibrary library_;
  VideoCodecTable table_ = {};
};

// Divx.dll in the system folder, which Load installs from the module's YVideo.dll when it is not
// there yet. InitVideo does not load it.
class CDivxConfig {
 public:
  virtual ~CDivxConfig() = default;
  int Load(HMODULE module);
  // The same with any two paths.
  int InstallAndLoad(const std::wstring& source, const std::wstring& target);
  void Unload();

  DivxFunction Encore() const { return encore_; }
  DivxFunction Decore() const { return decore_; }

 private:
  Owned<HMODULE, FreeLibrary> library_;
  DivxFunction encore_ = nullptr;
  DivxFunction decore_ = nullptr;
};

// VPCodecKit.dll, in which VP9 is optional.
class CVP8Config {
 public:
  virtual ~CVP8Config() = default;
  int Load(HMODULE module);
  void Unload();

  const VideoCodecTable& Vp8Table() const { return vp8Table_; }
  const VideoCodecTable& Vp9Table() const { return vp9Table_; }

 private:
  PluginLibrary library_;
  VideoCodecTable vp8Table_ = {};
  VideoCodecTable vp9Table_ = {};
};

// H264EncKit.dll
class CH264Config {
 public:
  virtual ~CH264Config() = default;
  int Load(HMODULE module);
  void Unload();

  const VideoCodecTable& Table() const { return table_; }

 private:
  PluginLibrary library_;
  VideoCodecTable table_ = {};
};

// H264DecKit.dll. The two further decoders that it may list are kept, but no class uses them.
class CFFDecConfig {
 public:
  virtual ~CFFDecConfig() = default;
  int Load(HMODULE module);
  void Unload();

  const VideoCodecTable& H264Table() const { return h264Table_; }
  const VideoCodecTable& Wmv9Table() const { return wmv9Table_; }
  const VideoCodecTable& Vp8Table() const { return vp8Table_; }

 private:
  PluginLibrary library_;
  VideoCodecTable wmv9Table_ = {};
  VideoCodecTable h264Table_ = {};
  VideoCodecTable vp8Table_ = {};
};

extern CXvidConfig g_xvidConfig;
extern CDivxConfig g_divxConfig;
extern CVP8Config g_vp8Config;
extern CH264Config g_h264Config;
extern CFFDecConfig g_ffDecConfig;

}  // namespace YVideo
