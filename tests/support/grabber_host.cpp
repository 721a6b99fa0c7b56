/*
 * Drives one media grabber through its COM interfaces and keeps what comes out of it. The
 * constructor attaches the two sinks and fills `param`, the block that Open and Control pass on
 * every call, with the window and the raw-data callbacks. Opening, seeking and stopping run under
 * a StepLimit that names the file. Whether a stream has ended is judged by comparing the number of
 * end messages with endsBeforeRun_, so that baseline is renewed after an open, before a run and
 * after a stop.
 */
#include "tests/support/grabber_host.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/wide_text.h"

namespace {

using Keep = StreamRecorder::Keep;

Keep Kept(GrabberHost::Recording recording, Keep usually) {
  return recording == GrabberHost::Recording::kTotalsOnly ? Keep::kTotals : usually;
}

// The callback finds its host in `context`, which the constructor sets to `this`. The template
// argument picks the recorder, so one body serves both raw streams.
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
  // Set before the module receives the host object, so that under kTotalsOnly it never finds a log
  // service there.
  hostObject->offersService = recording != Recording::kTotalsOnly;
  module->CreateInstance(CLSID_YMediaGraber, IID_IMediaGraber, nullptr, hostObject.Get(),
                         grabber.PutVoid());
  audioSource = grabber.As<IAudioEncSource>(IID_IAudioEncSource);
  videoSource = grabber.As<IVideoEncSource>(IID_IVideoEncSource);
  if (!audioSource || !videoSource) throw std::runtime_error("cannot create the grabber");
  audioSource->AddSink(&audio, 0);
  videoSource->AddSink(&video, 0);

  // The settings are read first and written back whole, so that only the codec changes.
  EncoderParams settings = Encoder();
  settings.CodecID = kVideoCodecH264;
  SetEncoder(settings);

  param.ownerWindow = param.notifyWindow = window.Handle();
  param.notifyMessage = kEndMessage;
  param.callbackContext = this;
  param.audioCallback = RecordRaw<&GrabberHost::rawAudio>;
  param.videoCallback = RecordRaw<&GrabberHost::rawVideo>;
}

GrabberHost::~GrabberHost() { Release(); }

HRESULT GrabberHost::Open(const std::wstring& file, HangSite site) {
  const std::string name = ToUtf8(std::filesystem::path(file).filename().wstring());
  std::string step = "opening " + name;
  // The open closes the file before, whose stream may have ended.
  if (Ended()) {
    // file_ still names the earlier file here. If b.mp4 has ended and a.mp4 is opened, the step
    // reads "opening a.mp4, which closes b.mp4 after its end", and the caller's `site` is
    // overridden.
    step += ", which closes " + file_ + " after its end";
    site = HangSite::kWinesParser;
  }
  HRESULT result = E_FAIL;
  {
    const StepLimit limit(step, kPatienceMs, site);
    result = grabber->Open(file.c_str(), &param);
  }
  // Changed only now, because Ended and the step's name above need the earlier file. It is stored
  // even when the open failed.
  file_ = name;
  endsBeforeRun_ = EndsNotified();
  // Must follow the open, which can still deliver the earlier file's last packets while it closes
  // that file.
  ClearRecorders();
  if (SUCCEEDED(result) && audioCodec != 0) SetAudioCodec(audioCodec);
  return result;
}

HRESULT GrabberHost::Close() {
  return Stopping("closing", [&] { return grabber->Close(); });
}

HRESULT GrabberHost::SetState(MediaPlayState state) {
  // Taken before the command, so that an end notified while it is carried out counts as new.
  if (state == kMediaRunning) endsBeforeRun_ = EndsNotified();
  param.playState = state;
  if (state != kMediaStopped) return Control(kMediaSetPlayState);
  return Stopping("stopping", [&] { return Control(kMediaSetPlayState); });
}

HRESULT GrabberHost::Seek(double seconds) {
  param.position = seconds;
  const StepLimit limit("seeking in " + file_);
  return Control(kMediaSetPosition);
}

double GrabberHost::Position() {
  // Control puts its answer into the same field that Seek fills, so a successful call replaces the
  // position last asked for.
  return SUCCEEDED(Control(kMediaGetPosition)) ? param.position : -1;
}

EncoderParams GrabberHost::Encoder() const {
  CapEncParams all = {};
  videoSource->GetEncParams(&all);
  return all.encoder;
}

HRESULT GrabberHost::SetEncoder(const EncoderParams& settings) const {
  CapEncParams all = {};
  // SetEncParams takes the whole block, so the parts other than the encoder are fetched and handed
  // back as they were.
  videoSource->GetEncParams(&all);
  all.encoder = settings;
  return videoSource->SetEncParams(&all);
}

HRESULT GrabberHost::SetAudioCodec(uint32_t codecId) const {
  return audioSource->SetParam(AUDIOPARAM_CODEC_ID, &codecId, sizeof(codecId));
}

size_t GrabberHost::EndsNotified() const {
  // A message counts only if all three fields match, so other notifications sent as kEndMessage
  // are left out.
  return std::ranges::count(window.Messages(),
                            TestWindow::Message{kEndMessage, kMediaNotifyEnded, 0});
}

bool GrabberHost::PlayToEnd(DWORD limitMs) {
  // Counted before the start, so ends of earlier runs do not satisfy the wait: with 2 notified
  // already, it waits for the third. The result is false if the start fails or the time runs out.
  const size_t before = EndsNotified();
  return SUCCEEDED(SetState(kMediaRunning)) &&
         WaitUntil([&] { return EndsNotified() > before; }, limitMs);
}

void GrabberHost::ClearRecorders() {
  for (StreamRecorder* recorder : {&audio, &video, &rawAudio, &rawVideo}) recorder->Clear();
}

// Goes through Stopping because letting go of the grabber can stop a graph that still runs. The
// destructor comes here again after an explicit call, when the pointers are already empty.
void GrabberHost::Release() {
  Stopping("releasing the grabber of", [&] {
    videoSource.Reset();
    audioSource.Reset();
    grabber.Reset();
    return S_OK;
  });
}

bool GrabberHost::Ended() const { return !file_.empty() && EndsNotified() > endsBeforeRun_; }

HRESULT GrabberHost::Stopping(const char* step, const std::function<HRESULT()>& stop) {
  HRESULT result = E_FAIL;
  {
    // Asked before `stop` runs, since the answer chooses the limit's name and site.
    const bool ended = Ended();
    const StepLimit limit(std::string(step) + " " + file_ + (ended ? " after its end" : ""),
                          kPatienceMs, ended ? HangSite::kWinesParser : HangSite::kUnknown);
    result = stop();
  }
  // Makes the ends so far old ones. With a baseline of 0 and one end, Ended is true; now the
  // baseline is 1, and a second Close is not taken for one after the end.
  endsBeforeRun_ = EndsNotified();
  return result;
}
