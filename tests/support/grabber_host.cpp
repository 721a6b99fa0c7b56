#include "tests/support/grabber_host.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Keep = StreamRecorder::Keep;

Keep Kept(GrabberHost::Recording recording, Keep usually) {
  return recording == GrabberHost::Recording::kTotalsOnly ? Keep::kTotals : usually;
}

template <StreamRecorder GrabberHost::*Recorder>
void __cdecl RecordRaw(void* context, double seconds, const uint8_t* data, uint32_t length) {
  (static_cast<GrabberHost*>(context)->*Recorder).OnRawData(seconds, data, length);
}

}  // namespace

GrabberHost::GrabberHost(Recording recording)
    : audio(Kept(recording, Keep::kEverything)),
      video(Kept(recording, Keep::kEverything)),
      rawAudio(Kept(recording, Keep::kEverything)),
      rawVideo(Kept(recording, Keep::kTimes)) {
  hostObject->offersService = recording != Recording::kTotalsOnly;
  module->CreateInstance(CLSID_YMediaGraber, IID_IMediaGraber, nullptr, hostObject.Get(),
                         grabber.PutVoid());
  audioSource = grabber.As<IAudioEncSource>(IID_IAudioEncSource);
  videoSource = grabber.As<IVideoEncSource>(IID_IVideoEncSource);
  if (!audioSource || !videoSource) throw std::runtime_error("cannot create the grabber");
  audioSource->AddSink(&audio, 0);
  videoSource->AddSink(&video, 0);

  EncoderParams settings = Encoder();
  settings.CodecID = kVideoCodecH264;
  SetEncoder(settings);

  param.ownerWindow = param.notifyWindow = window.Handle();
  param.notifyMessage = kEndMessage;
  param.callbackContext = this;
  param.audioCallback = RecordRaw<&GrabberHost::rawAudio>;
  param.videoCallback = RecordRaw<&GrabberHost::rawVideo>;
}

HRESULT GrabberHost::Open(const std::wstring& file) {
  const HRESULT result = grabber->Open(file.c_str(), &param);
  ClearRecorders();
  if (SUCCEEDED(result) && audioCodec != 0) SetAudioCodec(audioCodec);
  return result;
}

HRESULT GrabberHost::SetState(MediaPlayState state) {
  param.playState = state;
  return Control(kMediaSetPlayState);
}

HRESULT GrabberHost::Seek(double seconds) {
  param.position = seconds;
  return Control(kMediaSetPosition);
}

double GrabberHost::Position() {
  return SUCCEEDED(Control(kMediaGetPosition)) ? param.position : -1;
}

EncoderParams GrabberHost::Encoder() const {
  CapEncParams all = {};
  videoSource->GetEncParams(&all);
  return all.encoder;
}

HRESULT GrabberHost::SetEncoder(const EncoderParams& settings) const {
  CapEncParams all = {};
  videoSource->GetEncParams(&all);
  all.encoder = settings;
  return videoSource->SetEncParams(&all);
}

HRESULT GrabberHost::SetAudioCodec(uint32_t codecId) const {
  return audioSource->SetParam(AUDIOPARAM_CODEC_ID, &codecId, sizeof(codecId));
}

size_t GrabberHost::EndsNotified() const {
  return std::ranges::count(window.Messages(),
                            TestWindow::Message{kEndMessage, kMediaNotifyEnded, 0});
}

bool GrabberHost::PlayToEnd(DWORD limitMs) {
  const size_t before = EndsNotified();
  return SUCCEEDED(SetState(kMediaRunning)) &&
         WaitUntil([&] { return EndsNotified() > before; }, limitMs);
}

void GrabberHost::ClearRecorders() {
  for (StreamRecorder* recorder : {&audio, &video, &rawAudio, &rawVideo}) recorder->Clear();
}

void GrabberHost::Release() {
  videoSource.Reset();
  audioSource.Reset();
  grabber.Reset();
}
