#include "video/coding/wmv9/wma_encodec.h"

#include <uuids.h>
#include <wmcodecdsp.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "video/coding/wmv9/create_opened.h"
#include "video/coding/wmv9/errors.h"

namespace WMV9Codec {
namespace {

constexpr int kVoiceClassMode = 2;
// In bit/s. An output type this far from the bit rate that was asked for is never taken.
constexpr int64_t kTooFar = 1'000'000;

bool HasSameSamples(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
  return a.nSamplesPerSec == b.nSamplesPerSec && a.nChannels == b.nChannels &&
         a.wBitsPerSample == b.wBitsPerSample;
}

// The encoder lists its quality-based types with a mark and the quality in place of a byte rate.
bool HasQuality(const WAVEFORMATEX& format, uint32_t quality) {
  constexpr DWORD kMark = 0x7FFFFF00;
  return (format.nAvgBytesPerSec & kMark) == kMark && (format.nAvgBytesPerSec & 0xFF) == quality;
}

bool HasEnoughPackets(const WAVEFORMATEX& format) {
  if (format.nBlockAlign == 0) return true;
  const DWORD packetsPerSecond = format.nAvgBytesPerSec / format.nBlockAlign;
  return packetsPerSecond >= (format.nAvgBytesPerSec > 4000 ? 5u : 3u);
}

struct Fit {
  bool matches = false;
  int64_t distance = kTooFar;
};

Fit FitOf(const WAVEFORMATEX& format, const WmaEncoderConfig& config) {
  if (!HasSameSamples(format, config.inputFormat)) return {};
  if (config.variableBitRate && config.passes == 1) {
    return {.matches = HasQuality(format, config.quality)};
  }
  const int64_t distance = std::abs(int64_t{format.nAvgBytesPerSec} * 8 - config.bitRate);
  return {.matches = distance == 0 && (!config.checkPacketRate || HasEnoughPackets(format)),
          .distance = distance};
}

}  // namespace

HRESULT TWMAEncodec::Open(const WmaEncoderConfig& config) {
  codec_.Release();
  if (config.inputFormat.wFormatTag != WAVE_FORMAT_PCM) return E_INVALIDARG;
  config_ = config;

  HRESULT result = codec_.CreateBuffers() ? CreateObject() : E_OUTOFMEMORY;
  if (SUCCEEDED(result)) result = SetAudioParams();
  if (SUCCEEDED(result)) result = ChooseOutputType();
  if (SUCCEEDED(result)) result = SetAudioTypes();
  if (FAILED(result)) codec_.Release();
  return result;
}

HRESULT TWMAEncodec::CreateObject() {
  switch (config_.codecKind) {
    case WmaCodecKind::kVoice:
      return codec_.object.Create(CLSID_CWMSPEncMediaObject);
    case WmaCodecKind::kAudio:
      return codec_.object.Create(CLSID_CWMAEncMediaObject);
  }
  return kUnknownCodecKind;
}

HRESULT TWMAEncodec::SetAudioParams() {
  PropertyWriter properties(codec_.object);
  if (config_.variableBitRate) properties.Flag(L"_VBRENABLED", true, kAudioVbrRefused);
  if (config_.passes > 1) properties.Number(L"_PASSESUSED", config_.passes, kAudioPassesRefused);
  if (config_.peakConstrained && config_.variableBitRate) {
    properties.Number(L"_RMAX", config_.peakBitRate, kAudioPeakBitRateRefused);
    properties.Number(L"_BMAX", config_.peakBuffer, kAudioPeakBufferRefused);
  }
  if (!config_.keepClassMode && config_.codecKind == WmaCodecKind::kVoice) {
    properties.Number(L"MusicSpeechClassMode", kVoiceClassMode, kClassModeRefused);
  }
  return properties.Result();
}

HRESULT TWMAEncodec::ChooseOutputType() {
  DmoMediaType& type = codec_.outputType;
  std::optional<DWORD> nearest;
  int64_t nearestDistance = kTooFar;
  for (DWORD index = 0;; ++index) {
    const HRESULT result = codec_.object->GetOutputType(kStream, index, type.Put());
    if (result == kNoMoreTypes) break;
    if (FAILED(result)) return result;
    const auto* format = type.FormatAs<WAVEFORMATEX>(FORMAT_WaveFormatEx);
    if (!format) return kOutputTypeIsNotAudio;

    const Fit fit = FitOf(*format, config_);
    if (fit.matches) return S_OK;
    if (fit.distance < nearestDistance) {
      nearest = index;
      nearestDistance = fit.distance;
    }
  }
  return nearest ? codec_.object->GetOutputType(kStream, *nearest, type.Put()) : kNoAudioOutputType;
}

HRESULT TWMAEncodec::SetAudioTypes() {
  IMediaObject& encoder = *codec_.object.Get();
  DmoMediaType& inputType = codec_.inputType;
  inputType.majortype = MEDIATYPE_Audio;
  inputType.subtype = MEDIASUBTYPE_PCM;

  DWORD size = 0;
  DWORD lookAhead = 0;
  DWORD alignment = 0;
  HRESULT result = encoder.SetOutputType(kStream, &codec_.outputType, 0);
  if (SUCCEEDED(result)) result = inputType.SetFormat(FORMAT_WaveFormatEx, config_.inputFormat);
  if (SUCCEEDED(result)) result = encoder.SetInputType(kStream, &inputType, 0);
  if (SUCCEEDED(result)) result = encoder.GetInputSizeInfo(kStream, &size, &lookAhead, &alignment);
  if (SUCCEEDED(result)) result = encoder.GetOutputSizeInfo(kStream, &size, &alignment);
  return result;
}

int TWMAEncodec::Encode(const uint8_t* pcm, uint32_t length, uint8_t* output,
                        uint32_t* outputLength, int64_t* time, int64_t* duration) {
  if (!pcm || length == 0 || !output || !outputLength || *outputLength == 0 || !time || !duration) {
    return 0;
  }
  const uint32_t capacity = std::exchange(*outputLength, 0);
  const HRESULT fed =
      FeedData(codec_.object.Get(), pcm, length, *time, *duration, codec_.inputBuffer.Get());
  if (FAILED(fed)) return fed;

  uint32_t status = 0;
  if (FAILED(PullData(codec_.object.Get(), output, capacity, &status, time, duration,
                      codec_.outputBuffer.Get()))) {
    return 0;
  }
  *outputLength = codec_.outputBuffer->Length();
  return 1;
}

TWMAEncodec* WINAPI WMAEnc_Create(const WmaEncoderConfig* config) {
  return CreateOpened<TWMAEncodec>(config);
}

void WINAPI WMAEnc_Close(TWMAEncodec* encoder) { delete encoder; }

int WINAPI WMAEnc_Encode(TWMAEncodec* encoder, const uint8_t* pcm, uint32_t length, uint8_t* output,
                         uint32_t* outputLength, int64_t* time, int64_t* duration) {
  return encoder ? encoder->Encode(pcm, length, output, outputLength, time, duration) : 0;
}

HRESULT WINAPI WMAEnc_GetOutputType(TWMAEncodec* encoder, DMO_MEDIA_TYPE* type) {
  return encoder ? encoder->GetOutputType(type) : E_POINTER;
}

}  // namespace WMV9Codec
