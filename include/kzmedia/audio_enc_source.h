// The grabber's encoded audio.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstdint>

#include "kzmedia/audio_packet.h"

// Called on the source's thread with one packet (an AudioPacketHeader and its frames), which is
// valid during the call only. The result is ignored. A slow sink makes the source drop audio.
struct IAudioEncSink {
  virtual HRESULT STDMETHODCALLTYPE OnEncodedAudio(const uint8_t* packet, uint32_t length,
                                                   uint32_t sinkParam) = 0;

 protected:
  ~IAudioEncSink() = default;
};

// Obtained from the grabber, whose reference count it shares. Sinks stay from file to file.
struct IAudioEncSource : IUnknown {
  // A sink that is there already keeps its first `sinkParam`. The host keeps it alive.
  virtual HRESULT STDMETHODCALLTYPE AddSink(IAudioEncSink* sink, uint32_t sinkParam) = 0;
  // The sink is not called after this returns. It may remove itself from within its call.
  virtual HRESULT STDMETHODCALLTYPE RemoveSink(IAudioEncSink* sink) = 0;

  // AUDIOPARAM_CODEC_ID or AUDIOPARAM_ENABLE_VAD, each a 32-bit value. E_FAIL unless a file with
  // audio is open. The codec (7 at first) is kept for later files.
  virtual HRESULT STDMETHODCALLTYPE SetParam(uint32_t id, void* value, uint32_t size) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetParam(uint32_t id, void* value, uint32_t size) = 0;

  // While 0, nothing is encoded.
  virtual HRESULT STDMETHODCALLTYPE Enable(uint32_t enable) = 0;
};

inline constexpr IID IID_IAudioEncSource = {
    0x557CA888, 0x1602, 0x4CCB, {0xB7, 0x37, 0x1A, 0xFE, 0x31, 0xE6, 0x6F, 0xA9}};
