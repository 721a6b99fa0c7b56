// The coding half of the video library. Results are 1 for success and 0 for failure, and a null
// handle does nothing. No object has a lock: each is used by one thread at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "kzmedia/video_packet.h"
#include "kzmedia/video_params.h"
#include "kzmedia/video_plugin.h"
#include "platform/owned.h"

namespace YVideo {

class CFrameRateControl;
class CVideoDecoder;
class CVideoEncoder;
class CVideoEncProcessor;

// ---- Start-up and logging

// Wide printf, in which %s is a wide string.
using VideoLogFunction = void(__cdecl*)(const wchar_t* format, ...);

// Loads the codec plug-ins from the folder of `module`; a missing one only leaves its codecs
// unavailable. `log` may be null. Always returns 1.
int InitVideo(HMODULE module, VideoLogFunction log);

// Every encoder and decoder must have been destroyed.
void ReleaseVideo();

VideoLogFunction GetVideoLogFunction();

// How the whole library logs, display and capture included.
template <typename... Arguments>
void VideoLog(const wchar_t* format, Arguments... arguments) {
  static_assert((std::is_scalar_v<Arguments> && ...), "printf cannot take an object");
  if (const VideoLogFunction log = GetVideoLogFunction()) log(format, arguments...);
}

// ---- Formats and codecs

// 1 when `in` is planar 4:2:0 already. `out`, if given, receives `in` itself in that case and its
// "I420" form otherwise.
int VideoFormat_GetI420(const BITMAPINFOHEADER* in, BITMAPINFOHEADER* out);

// The codecs that have an id, whether or not they can be opened here.
int VideoCodec_GetCount();

// Returns the length of the name; 0, with nothing written, for a wrong index or too little room.
int VideoCodec_GetInfo(int index, wchar_t* name, uint32_t capacity, int* id);

// ---- Encode processor: turns raw frames into packets

// Receives one packet, on the encoder's thread. `keyFrame` is 1 or 0.
using VideoEncodedCallback = void(__cdecl*)(void* user, const uint8_t* packet, uint32_t length,
                                            uint32_t keyFrame);

CVideoEncProcessor* VideoEncProcessor_Create();
void VideoEncProcessor_Destroy(CVideoEncProcessor* processor);

// Replaces the encoder; a failure leaves none, and the frame size of the last encoder that opened.
// The sides are 8 to 2047 pixels, and should be multiples of 8, since the packet header rounds them
// down. Every codec takes planar 4:2:0.
int VideoEncProcessor_SetParam(CVideoEncProcessor* processor, const BITMAPINFOHEADER* format,
                               const EncoderParams* settings);

// Encodes a frame of exactly the format's biSizeImage bytes into a VideoPacketHeader and the
// bitstream. A failure leaves `frame` as it was; so does a frame that the rate control drops.
int VideoEncProcessor_Process(CVideoEncProcessor* processor, VideoCodecFrame* frame);

using OwnedEncProcessor = Owned<CVideoEncProcessor*, VideoEncProcessor_Destroy>;

// ---- Frame-rate control: thins out a source that delivers too many frames

// The limit starts at 15 frames per second.
CFrameRateControl* FrameRateControl_Create();
void FrameRateControl_Destroy(CFrameRateControl* control);

// Ignores a rate below 1 and takes one above 30 as 30. Unlike the rest, it may be called while
// another thread admits frames.
void FrameRateControl_SetFrameRate(CFrameRateControl* control, int framesPerSecond);

// 1 to keep the frame that arrives now. The very first one is dropped: it starts the clock.
int FrameRateControl_Admit(CFrameRateControl* control);

using OwnedFrameRateControl = Owned<CFrameRateControl*, FrameRateControl_Destroy>;

// ---- Codec layer: bitstreams without the packet header

// Null when the codec has no encoder here, or refuses the format or the settings.
CVideoEncoder* CreateVideoEncoder(const EncoderParams* settings, const BITMAPINFOHEADER* input);
int EncodeVideoFrame(CVideoEncoder* encoder, VideoCodecFrame* frame);
// Sets *encoder to null.
void DestroyVideoEncoder(CVideoEncoder** encoder);

// `output` is the format in which the caller wants the pictures. Windows Media Video needs COM on
// the calling thread.
CVideoDecoder* CreateVideoDecoder(int codecId, const BITMAPINFOHEADER* output);
// Fails when the frame cannot be decoded or its picture does not fit. A frame that yields no
// picture yet succeeds with an output length of 0.
int DecodeVideoFrame(CVideoDecoder* decoder, VideoCodecFrame* frame);
// Sets *decoder to null.
void DestroyVideoDecoder(CVideoDecoder** decoder);

struct VideoCoderDeleter {
  void operator()(CVideoEncoder* encoder) const { DestroyVideoEncoder(&encoder); }
  void operator()(CVideoDecoder* decoder) const { DestroyVideoDecoder(&decoder); }
};
using OwnedVideoEncoder = std::unique_ptr<CVideoEncoder, VideoCoderDeleter>;
using OwnedVideoDecoder = std::unique_ptr<CVideoDecoder, VideoCoderDeleter>;

}  // namespace YVideo
