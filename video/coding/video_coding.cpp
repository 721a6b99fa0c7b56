#include "video/coding/video_coding.h"

#include <new>

#include "image/image_library.h"
#include "video/coding/codec_configs.h"

namespace YVideo {
namespace {

VideoLogFunction g_log = nullptr;
HMODULE g_module = nullptr;

template <typename Config>
void LoadIfPossible(Config& config, HMODULE module) try {
  config.Load(module);
} catch (const std::bad_alloc&) {
  config.Unload();
}

}  // namespace

int InitVideo(HMODULE module, VideoLogFunction log) {
  g_log = log;
  LoadIfPossible(g_vp8Config, module);
  LoadIfPossible(g_h264Config, module);
  LoadIfPossible(g_xvidConfig, module);
  LoadIfPossible(g_ffDecConfig, module);
  g_module = module;
  VideoLog(L"Initialized video,Module = %u.\n", HandleToULong(module));
  return 1;
}

void ReleaseVideo() {
  g_vp8Config.Unload();
  g_h264Config.Unload();
  g_xvidConfig.Unload();
  g_ffDecConfig.Unload();
  VideoLog(L"Release video.\n");
}

VideoLogFunction GetVideoLogFunction() { return g_log; }

int VideoFormat_GetI420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out) {
  return YImageFilter::ImgFormat_IsPlanar420(in, out);
}

}  // namespace YVideo
