#include "grabber/media_graber.h"

#include <cwchar>
#include <memory>
#include <new>

namespace ZaMedia {

using YBASELIB::YAutoLock;

FRAMEWORKSDK::CFrameUnknown* YMediaGraber::CreateInstance(IUnknown* outer, IUnknown* host,
                                                          HRESULT* result) try {
  if (!result) return nullptr;
  auto grabber = std::make_unique<YMediaGraber>(outer, host, result);
  return SUCCEEDED(*result) ? grabber.release() : nullptr;
} catch (const std::bad_alloc&) {
  *result = E_OUTOFMEMORY;
  return nullptr;
}

YMediaGraber::YMediaGraber(IUnknown* outer, IUnknown* host, HRESULT* result)
    : FrameComponent(L"YMediaGraber", outer, host),
      audioSource_(NonDelegatingUnknown(), host, result),
      videoSource_(NonDelegatingUnknown(), host, result) {
  *result = host ? S_OK : E_FAIL;
}

HRESULT YMediaGraber::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaGraber) return FRAMEWORKSDK::GetInterface(this, object);
  if (iid == IID_IAudioEncSource) return audioSource_.NonDelegatingQueryInterface(iid, object);
  if (iid == IID_IVideoEncSource) return videoSource_.NonDelegatingQueryInterface(iid, object);
  return CFrameUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT YMediaGraber::Open(const wchar_t* file, MediaGraberParam* param) {
  if (!file || !param) return E_POINTER;
  if (state_) Close();
  state_.emplace();
  CopyParam(param, Direction::kFromHost);
  if (!OpenGraph(file)) {
    Close();
    return E_FAIL;
  }

  // A source that fails stays silent; the file still plays, and reaches the raw-data callbacks.
  const GraphState::Results& found = state_->results;
  if (found.hasAudio) audioSource_.Open(&found.audioFormat);
  if (found.hasVideo) {
    videoSource_.Open(&found.videoFormat, static_cast<int32_t>(found.frameRate), param->resize);
  }
  CopyParam(param, Direction::kToHost);
  return S_OK;
}

bool YMediaGraber::OpenGraph(const wchar_t* file) try {
  if (std::wcslen(file) > kMediaFileNameLimit) return false;
  state_->fileName = file;
  state_->callbackContext = this;
  state_->audioCallback = OnAudioData;
  state_->videoCallback = OnVideoData;
  return OpenMediaFile(&*state_);
} catch (const std::bad_alloc&) {
  return false;
}

HRESULT YMediaGraber::Control(MediaGraberParam* param, uint32_t command) {
  if (!param) return E_POINTER;
  if (!state_) return E_FAIL;
  CopyParam(param, Direction::kFromHost);
  if (!ControlMediaFile(&*state_, command)) return E_FAIL;
  CopyParam(param, Direction::kToHost);
  return S_OK;
}

HRESULT YMediaGraber::Close() {
  if (state_) CloseMediaFile(&*state_);
  audioSource_.Close();
  videoSource_.Close();
  state_.reset();
  return S_OK;
}

void YMediaGraber::CopyParam(MediaGraberParam* param, Direction direction) {
  direction == Direction::kFromHost ? ReadRecord(*param) : WriteRecord(*param);
}

void YMediaGraber::ReadRecord(const MediaGraberParam& param) {
  state_->settings = {.ownerWindow = param.ownerWindow,
                      .videoRect = param.videoRect,
                      .notifyWindow = param.notifyWindow,
                      .playState = param.playState,
                      .position = param.position,
                      .volume = param.volume,
                      .balance = param.balance,
                      .resize = param.resize};
  state_->notifyMessage = param.notifyMessage;
  YAutoLock guard(&recordLock_);
  record_ = param;
}

void YMediaGraber::WriteRecord(MediaGraberParam& param) const {
  const GraphState::Results& results = state_->results;
  param.duration = results.duration;
  param.frameRate = results.frameRate;
  param.hasVideo = results.hasVideo;
  param.hasAudio = results.hasAudio;
  param.audioFormat = results.audioFormat;
  param.videoFormat = results.videoFormat;

  const GraphState::Settings& settings = state_->settings;
  param.playState = settings.playState;
  param.position = settings.position;
  param.volume = settings.volume;
  param.balance = settings.balance;
  param.resize = settings.resize;
}

// A copy, so that the host's callbacks run outside the lock and cannot hold up Control.
MediaGraberParam YMediaGraber::HostRecord() {
  YAutoLock guard(&recordLock_);
  return record_;
}

void YMediaGraber::OnAudioData(void* context, double seconds, const uint8_t* data,
                               uint32_t length) {
  auto* const self = static_cast<YMediaGraber*>(context);
  if (!self) return;
  self->audioSource_.AudioCallback(self, seconds, data, length);
  const MediaGraberParam host = self->HostRecord();
  if (host.audioCallback) host.audioCallback(host.callbackContext, seconds, data, length);
}

void YMediaGraber::OnVideoData(void* context, double seconds, const uint8_t* data,
                               uint32_t length) {
  auto* const self = static_cast<YMediaGraber*>(context);
  if (!self) return;
  self->videoSource_.VideoCallback(self, seconds, data, length);
  const MediaGraberParam host = self->HostRecord();
  if (host.videoCallback) host.videoCallback(host.callbackContext, seconds, data, length);
}

}  // namespace ZaMedia
