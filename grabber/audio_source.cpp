#include "grabber/audio_source.h"

#include <cstring>
#include <new>
#include <span>

#include "frame/host_logger.h"
#include "platform/com_apartment.h"

namespace ZaMedia {
namespace {

using FRAMEWORKSDK::Log;
using YAUDIOFILTER::AudioCodecFrame;
using YBASELIB::YAutoLock;
using YBASELIB::YFlexBuffer;

constexpr int kPoolBuffers = 4;
constexpr uint32_t kPoolBufferBytes = 4096;
constexpr uint32_t kPoolBufferSlack = 16;
constexpr uint32_t kOutputBytes = 1024;
constexpr uint32_t kBlocksPerSecond = 25;

// Spreads out the packets of one large buffer, which would otherwise leave in a burst.
constexpr DWORD kPauseAfterBlockMs = 10;

// The chain knows no parameter behind the two numbers, and refuses them itself.
bool IsPassedToChain(uint32_t id) {
  return id == AUDIOPARAM_ENABLE_VAD || id == AUDIOPARAM_CODEC_ID || id == 0x1002 || id == 0x1004;
}

bool IsMono16(const WAVEFORMATEX& format) {
  return format.nChannels == 1 && format.wBitsPerSample == 16;
}

WAVEFORMATEX AsMono16(WAVEFORMATEX format) {
  format.nChannels = 1;
  format.wBitsPerSample = 16;
  format.nBlockAlign = sizeof(int16_t);
  format.nAvgBytesPerSec = format.nSamplesPerSec * sizeof(int16_t);
  return format;
}

}  // namespace

CAudioSource::CAudioSource(IUnknown* outer, IUnknown* host, HRESULT* result)
    : FrameComponent(L"AudioSource", outer, host), pool_(kPoolBuffers, kPoolBufferBytes) {
  *result = host ? S_OK : E_FAIL;
}

HRESULT CAudioSource::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid != IID_IAudioEncSource) return CFrameUnknown::NonDelegatingQueryInterface(iid, object);
  return FRAMEWORKSDK::GetInterface(this, object);
}

HRESULT CAudioSource::AddSink(IAudioEncSink* sink, uint32_t sinkParam) {
  return sinks_.Add(sink, sinkParam);
}

HRESULT CAudioSource::RemoveSink(IAudioEncSink* sink) { return sinks_.Remove(sink); }

HRESULT CAudioSource::SetParam(uint32_t id, void* value, uint32_t size) {
  if (!value) return E_POINTER;
  YAutoLock guard(&paramLock_);
  if (!IsPassedToChain(id) || !YAUDIOFILTER::YAudio_Processer_SetParam(chain_, id, value, size)) {
    return E_FAIL;
  }
  if (id == AUDIOPARAM_CODEC_ID && size == sizeof(codecId_)) std::memcpy(&codecId_, value, size);
  return S_OK;
}

HRESULT CAudioSource::GetParam(uint32_t id, void* value, uint32_t size) {
  if (!value) return E_POINTER;
  YAutoLock guard(&paramLock_);
  if (!IsPassedToChain(id)) return E_FAIL;
  return YAUDIOFILTER::YAudio_Processer_GetParam(chain_, id, value, size) ? S_OK : E_FAIL;
}

HRESULT CAudioSource::Enable(uint32_t enable) {
  enabled_ = enable != 0;
  return S_OK;
}

bool CAudioSource::Open(const WAVEFORMATEX* format) {
  if (format->wFormatTag != WAVE_FORMAT_PCM) {
    Log(L"<CAudioSource::Open>:invalid format tag %u.\n", format->wFormatTag);
    return false;
  }
  inputFormat_ = *format;
  const WAVEFORMATEX working = IsMono16(*format) ? *format : AsMono16(*format);
  if (!IsMono16(*format) && !OpenConverter(working)) return false;

  if (!encoding_.Allocate(format->nAvgBytesPerSec)) {
    Log(L"<CAudioSource::Open>,failed to alloc encoding buffer.\n");
    return false;
  }
  output_.reset(new (std::nothrow) uint8_t[kOutputBytes]);
  if (!output_) {
    Log(L"<CAudioSource::Open>,failed to alloc output buffer.\n");
    return false;
  }
  if (!OpenChain(working)) return false;
  blockBytes_ = working.nAvgBytesPerSec / kBlocksPerSecond;

  pool_.ResetStop();
  pool_.ReleaseBusy(pool_.GetBusyCount(), YBASELIB::kPoolFront);
  return Start(TRUE);
}

bool CAudioSource::OpenConverter(const WAVEFORMATEX& working) {
  converter_.reset(new (std::nothrow) CAudioConverter);
  if (!converter_) {
    Log(L"<CAudioSource::Open>,failed to new CAudioConverter.\n");
    return false;
  }
  if (!converter_->Open(&inputFormat_, &working)) {
    Log(L"<CAudioSource::Open>,failed to open AudioConverter.\n");
    converter_.reset();
    return false;
  }
  if (!remain_.Allocate(inputFormat_.nAvgBytesPerSec)) {
    Log(L"<CAudioSource::Open>,failed to alloc remain buffer.\n");
    return false;
  }
  return true;
}

bool CAudioSource::OpenChain(const WAVEFORMATEX& working) {
  YAutoLock guard(&paramLock_);
  chain_ = YAUDIOFILTER::YAudio_Processer_Create(&working);
  if (!chain_) {
    Log(L"<CAudioSource::Open>,YAudio_Processer_Create failed.\n");
    return false;
  }
  YAUDIOFILTER::YAudio_Processer_SetParam(chain_, AUDIOPARAM_CODEC_ID, &codecId_, sizeof(codecId_));
  return true;
}

void CAudioSource::Close() {
  pool_.SetStop();
  WaitForEnd();
  {
    YAutoLock guard(&paramLock_);
    YAUDIOFILTER::YAudio_Processer_Destroy(&chain_);
  }
  converter_.reset();
  encoding_.Free();
  remain_.Free();
  output_.reset();
}

void CAudioSource::AudioCallback(void* /*owner*/, double /*seconds*/, const uint8_t* data,
                                 uint32_t length) {
  if (!enabled_) return;
  inputRate_.AddAndLog(
      length, L"<CAudioSource::AudioCallback>,Input Bitrate = %d kbps,Framerate = %d fps.\n");
  YFlexBuffer* const buffer = pool_.GetFree(0);
  // A worker that has ended, or a closed source, takes no more buffers: say so once.
  if (!buffer) {
    if (!saidFull_.exchange(true)) Log(L"<CAudioSource::AudioCallback>,buffer full.\n");
    return;
  }
  saidFull_ = false;
  if (buffer->Reserve(length + kPoolBufferSlack) && buffer->SetData(data, length)) {
    pool_.AddBusy(buffer);
  } else {
    Log(L"<CAudioSource::AudioCallback>,failed to GetPtr.\n");
    pool_.AddFree(buffer);
  }
}

DWORD CAudioSource::ThreadProcEx() {
  Log(L"<CAudioSource::ThreadProcEx>,enter thread.\n");
  {
    const ComApartment apartment;
    while (YFlexBuffer* const buffer = pool_.GetBusy(INFINITE)) {
      const bool flowing = ProcessData(buffer->GetPtr(), buffer->GetDataLen());
      pool_.AddFree(buffer);
      if (!flowing) break;
    }
  }
  Log(L"<CAudioSource::ThreadProcEx>,leave thread.\n");
  return 0;
}

bool CAudioSource::ProcessData(const uint8_t* data, uint32_t length) {
  if (sinks_.IsEmpty()) {
    Log(L"<CAudioSource::ProcessData>,sink count is zero.\n");
    return true;
  }
  std::span input(data, length);
  // 8-bit mono doubles in size, so one pass may not convert all that it has taken in.
  bool backlog = false;
  while ((!input.empty() || backlog) && !pool_.IsStopped()) {
    input = (converter_ ? remain_ : encoding_).Append(input);
    if (converter_) {
      uint32_t produced = 0;
      if (!ConvertRemainder(&produced)) return true;
      if (produced == 0 && remain_.Room() == 0) {
        Log(L"<CAudioSource::ProcessData>,remain buffer full.\n");
        return false;
      }
      backlog = produced != 0 && remain_.Fill() >= inputFormat_.nBlockAlign;
    }
    if (EncodeBlocks() == 0 && encoding_.Room() == 0) {
      Log(L"<CAudioSource::ProcessData>,encoding buffer full.\n");
      return false;
    }
  }
  return true;
}

bool CAudioSource::ConvertRemainder(uint32_t* produced) {
  AudioCodecFrame call = {.pSrc = remain_.Data(),
                          .unSrcLen = remain_.Fill(),
                          .pDst = encoding_.End(),
                          .unDstSize = encoding_.Room()};
  if (!converter_->Convert(&call)) {
    Log(L"<CAudioSource::ProcessData>,failed to convert data,input len = %d.\n", remain_.Fill());
    return false;
  }
  remain_.Consume(call.unSrcUsed);
  encoding_.Grow(call.unDstLen);
  *produced = call.unDstLen;
  return true;
}

// These two return the bytes that the chain consumed.
uint32_t CAudioSource::EncodeBlocks() {
  uint32_t consumed = 0;
  while (consumed + blockBytes_ <= encoding_.Fill()) {
    const uint32_t used = EncodeBlock(encoding_.Data() + consumed);
    consumed += used;
    if (used == 0 || pool_.WaitStop(kPauseAfterBlockMs)) break;
  }
  encoding_.Consume(consumed);
  return consumed;
}

uint32_t CAudioSource::EncodeBlock(const uint8_t* block) {
  AudioCodecFrame call = {
      .pSrc = block, .unSrcLen = blockBytes_, .pDst = output_.get(), .unDstSize = kOutputBytes};
  YAutoLock guard(sinks_.Lock());
  const bool encoded = YAUDIOFILTER::YAudio_Processer_Process(chain_, &call);
  if (call.unSrcUsed == 0) {
    Log(L"<CAudioSource::ProcessData>,YAudio_Processer_Process error,unSrcUsed is zero.\n");
  } else if (encoded && call.unDstLen > 0) {
    sinks_.ForEach([&](IAudioEncSink* sink, uint32_t sinkParam) {
      sink->OnEncodedAudio(call.pDst, call.unDstLen, sinkParam);
    });
    outputRate_.AddAndLog(
        call.unDstLen,
        L"<CAudioSource::ProcessData>,Output Bitrate = %d kbps,Framerate = %d fps.\n");
  }
  return call.unSrcUsed;
}

}  // namespace ZaMedia
