// The grabber's encoded video.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstdint>

#include "kzmedia/video_params.h"

// Called on the source's thread with one packet (a VideoPacketHeader and one coded frame), which is
// valid during the call only. The result is ignored. A slow sink makes the source drop frames.
struct IVideoEncSink {
  virtual HRESULT STDMETHODCALLTYPE OnEncodedVideo(uint32_t sinkParam, const uint8_t* packet,
                                                   uint32_t length, uint8_t keyFrame) = 0;

 protected:
  ~IVideoEncSink() = default;
};

// Obtained from the grabber, whose reference count it shares. Sinks and settings stay from file to
// file.
struct IVideoEncSource : IUnknown {
  // A sink that is there already keeps its first `sinkParam`. The host keeps it alive.
  virtual HRESULT STDMETHODCALLTYPE AddSink(IVideoEncSink* sink, uint32_t sinkParam) = 0;
  // The sink is not called after this returns. It may remove itself from within its call.
  virtual HRESULT STDMETHODCALLTYPE RemoveSink(IVideoEncSink* sink) = 0;

  // Always keeps the record, for the next Open too. S_OK means that a running encoder took changed
  // settings; before Open, and for unchanged settings, the result is E_FAIL.
  virtual HRESULT STDMETHODCALLTYPE SetEncParams(const CapEncParams* params) = 0;
  // Open writes the encoded picture's size and the file's frame rate into the capture part.
  virtual HRESULT STDMETHODCALLTYPE GetEncParams(CapEncParams* params) = 0;

  // While 0, nothing is encoded.
  virtual HRESULT STDMETHODCALLTYPE Enable(uint32_t enable) = 0;

  // Gives 0.
  virtual HRESULT STDMETHODCALLTYPE GetReserved(uint32_t* value) = 0;
  // E_NOTIMPL.
  virtual HRESULT STDMETHODCALLTYPE SetReserved(uint32_t first, uint32_t second) = 0;
};

inline constexpr IID IID_IVideoEncSource = {
    0x3B60AB03, 0x3C06, 0x4C97, {0x9D, 0x72, 0xE4, 0x6B, 0x0E, 0xFE, 0xBF, 0xA7}};
