#pragma once

#include <cstdint>
#include <optional>

#include "frame/base/lock.h"
#include "frame/frame_unknown.h"
#include "grabber/audio_source.h"
#include "grabber/media_file_graph.h"
#include "grabber/video_source.h"
#include "kzmedia/media_graber.h"

namespace ZaMedia {

// The component. It joins the graph of the open file to the two encode sources, which it
// aggregates, and to the host's raw-data callbacks.
class YMediaGraber final : public FRAMEWORKSDK::FrameComponent<IMediaGraber> {
 public:
  // The creation function of the component table. Fails without a host object.
  static CFrameUnknown* WINAPI CreateInstance(IUnknown* outer, IUnknown* host, HRESULT* result);

  YMediaGraber(IUnknown* outer, IUnknown* host, HRESULT* result);
  ~YMediaGraber() override { Close(); }

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT STDMETHODCALLTYPE Open(const wchar_t* file, MediaGraberParam* param) override;
  HRESULT STDMETHODCALLTYPE Control(MediaGraberParam* param, uint32_t command) override;
  HRESULT STDMETHODCALLTYPE Close() override;

 private:
  enum class Direction { kToHost = 0, kFromHost = 1 };

  static void __cdecl OnAudioData(void* context, double seconds, const uint8_t* data,
                                  uint32_t length);
  static void __cdecl OnVideoData(void* context, double seconds, const uint8_t* data,
                                  uint32_t length);

  bool OpenGraph(const wchar_t* file);
  void CopyParam(MediaGraberParam* param, Direction direction);
  void ReadRecord(const MediaGraberParam& param);
  void WriteRecord(MediaGraberParam& param) const;
  MediaGraberParam HostRecord();

  CAudioSource audioSource_;
  CVideoSource videoSource_;
  std::optional<GraphState> state_;  // From Open to Close.

  // The record as the host last passed it. The lock keeps each callback with its own context.
  YBASELIB::YLock recordLock_;
  MediaGraberParam record_ = {};
};

}  // namespace ZaMedia
