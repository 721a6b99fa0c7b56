#include "audio/codec_table.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "audio/audio_library.h"
#include "platform/wave_format.h"

namespace YAUDIOFILTER {
namespace {

constexpr AudioCodecEntry kCodecs[] = {
    {kAudioCodecG7221_8000, 8000, L"G7221,8 kbps", 16000, 16, 1, 640, 20, 20},
    {kAudioCodecG7221_12000, 12000, L"G7221,12 kbps", 16000, 16, 1, 640, 30, 20},
    {kAudioCodecG7221_24000, 24000, L"G7221,24 kbps", 16000, 16, 1, 640, 60, 20},
    {kAudioCodecG7221_32000, 32000, L"G7221,32 kbps", 16000, 16, 1, 640, 80, 20},
    {kAudioCodecAmrWb_6600, 6600, L"amr-wb 6.6kbps", 16000, 16, 1, 640, 18, 20},
    {kAudioCodecAmrWb_12650, 12650, L"amr-wb 12.65kbps", 16000, 16, 1, 640, 33, 20},
    {kAudioCodecAmrWb_18250, 18250, L"amr-wb 18.25kbps", 16000, 16, 1, 640, 47, 20},
    {kAudioCodecAmrWb_23850, 23850, L"amr-wb 23.85kbps", 16000, 16, 1, 640, 61, 20},
};
static_assert(std::ranges::all_of(kCodecs, [](const AudioCodecEntry& row) {
  return row.sampleRate == kCodecSampleRate && row.frameMs == kCodecFrameMs &&
         row.pcmFrameBytes == kCodecPcmFrameBytes;
}));

template <typename T>
void Store(T* destination, uint32_t value) {
  if (destination) *destination = static_cast<T>(value);
}

}  // namespace

uint8_t AudioCodec_GetCount() { return std::size(kCodecs); }

int AudioCodec_FindIndex(uint8_t id) {
  const auto* row = std::ranges::find(kCodecs, id, &AudioCodecEntry::id);
  return row == std::end(kCodecs) ? -1 : static_cast<int>(row - kCodecs);
}

const AudioCodecEntry* AudioCodec_GetEntry(uint8_t id) {
  const int index = AudioCodec_FindIndex(id);
  return index < 0 ? nullptr : &kCodecs[index];
}

uint32_t AudioCodec_GetInfo(uint8_t index, uint8_t* id, uint32_t* bitrate, wchar_t* name,
                            uint32_t nameCapacity) {
  if (index >= AudioCodec_GetCount()) return 0;
  const AudioCodecEntry& row = kCodecs[index];
  Store(id, row.id);
  Store(bitrate, row.bitrate);
  const auto length = static_cast<uint32_t>(std::wcslen(row.name));
  if (name && nameCapacity > length) std::copy_n(row.name, length + 1, name);
  return length;
}

BOOL AudioCodec_GetFormat(uint8_t id, uint32_t* sampleRate, uint32_t* bitsPerSample,
                          uint32_t* channels, uint32_t* pcmFrameBytes, uint32_t* codedFrameBytes,
                          uint32_t* frameMs) {
  const AudioCodecEntry* const row = AudioCodec_GetEntry(id);
  if (!row) return FALSE;
  Store(sampleRate, row->sampleRate);
  Store(bitsPerSample, row->bitsPerSample);
  Store(channels, row->channels);
  Store(pcmFrameBytes, row->pcmFrameBytes);
  Store(codedFrameBytes, row->codedFrameBytes);
  Store(frameMs, row->frameMs);
  return TRUE;
}

uint8_t YAudio_Codec_GetCount() { return AudioCodec_GetCount(); }

uint32_t YAudio_Codec_GetInfo(uint8_t index, uint8_t* id, uint32_t* bitrate, wchar_t* name,
                              uint32_t nameCapacity) {
  return AudioCodec_GetInfo(index, id, bitrate, name, nameCapacity);
}

BOOL YAudio_Codec_GetWaveFormat(uint8_t id, WAVEFORMATEX* format, uint32_t* pcmFrameBytes) {
  uint32_t rate = 0;
  uint32_t bits = 0;
  uint32_t channels = 0;
  if (!AudioCodec_GetFormat(id, &rate, &bits, &channels, pcmFrameBytes, nullptr, nullptr)) {
    return FALSE;
  }
  if (format) *format = PcmFormat(rate, channels, bits);
  return TRUE;
}

}  // namespace YAUDIOFILTER
