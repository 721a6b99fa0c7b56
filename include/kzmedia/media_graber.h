// The module's component: it plays a media file and encodes what it plays. Ask it for
// IAudioEncSource and IVideoEncSource to receive the packets.
#pragma once

#include <windows.h>

#include <mmsystem.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

#include "kzmedia/module.h"

// Receives decoded data, valid during the call only, with its time in the file. Called on one of
// the module's threads, which it holds up; it must not call IMediaGraber.
using MediaDataCallback = void(__cdecl*)(void* context, double seconds, const uint8_t* data,
                                         uint32_t length);

enum MediaPlayState : uint32_t {
  kMediaRunning = 0,
  kMediaPaused = 1,
  kMediaStopped = 2,
};

// Each applies or reads the field of MediaGraberParam that it names.
enum MediaGraberCommand : uint32_t {
  kMediaSetPlayState = 0,
  kMediaGetPlayState = 1,
  kMediaSetVideoRect = 2,
  kMediaSetPosition = 3,
  kMediaGetPosition = 4,
  kMediaSetVolume = 5,
  kMediaGetVolume = 6,
  kMediaSetBalance = 7,
  kMediaGetBalance = 8,
};

// The wParam of the notify message when the file has played to its end.
constexpr WPARAM kMediaNotifyEnded = 1;

// The longest file name that Open takes, in characters without the terminator.
constexpr size_t kMediaFileNameLimit = 255;

// Open and Control read the whole record, the callbacks included, and write the results only when
// they succeed. So a host keeps one record and passes it to every call.
struct MediaGraberParam {
  // The video is shown in a child of this window, which must exist even for a file without video.
  HWND ownerWindow;
  // Within the owner. After Open the video fills the owner's client area.
  RECT videoRect;
  // Optional. From Open to Close it is subclassed and its message 2024 belongs to the module.
  HWND notifyWindow;
  uint32_t notifyMessage;

  // Results.
  double duration;  // Seconds.
  double frameRate;
  uint32_t hasVideo;
  uint32_t hasAudio;
  WAVEFORMATEX audioFormat;      // PCM.
  BITMAPINFOHEADER videoFormat;  // RGB24.

  // Optional. Audio arrives up to 0.15 s before it is heard.
  void* callbackContext;
  MediaDataCallback audioCallback;
  MediaDataCallback videoCallback;

  uint32_t playState;  // A MediaPlayState.
  double position;     // Seconds.
  // Of the playback only; the packets are not affected.
  int32_t volume;   // -10000 (50 dB down) to 0.
  int32_t balance;  // -10000 (left) to 10000 (right).
  // Read by Open: nonzero reduces pictures wider than 352 pixels before they are encoded.
  uint32_t resize;
};
KZ_ASSERT_WIN32_LAYOUT(sizeof(MediaGraberParam) == 160);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, notifyWindow) == 0x14);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, duration) == 0x20);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, hasVideo) == 0x30);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, audioFormat) == 0x38);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, videoFormat) == 0x4C);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, callbackContext) == 0x74);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, playState) == 0x80);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, position) == 0x88);
KZ_ASSERT_WIN32_LAYOUT(offsetof(MediaGraberParam, resize) == 0x98);

// For one thread, which is in a COM apartment and dispatches its messages.
struct IMediaGraber : IUnknown {
  // Closes the file that is open. The new one is stopped until kMediaSetPlayState runs it. A stream
  // whose encoder cannot be opened still plays, but gives no packets.
  virtual HRESULT STDMETHODCALLTYPE Open(const wchar_t* file, MediaGraberParam* param) = 0;
  // `command` is a MediaGraberCommand. E_FAIL while no file is open.
  virtual HRESULT STDMETHODCALLTYPE Control(MediaGraberParam* param, uint32_t command) = 0;
  // No callback or sink is called after it returns. The last release closes too.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

inline constexpr CLSID CLSID_YMediaGraber = {
    0x987C257D, 0x0157, 0x4923, {0x9B, 0x68, 0x3C, 0x7C, 0x18, 0x64, 0xAB, 0x5F}};

inline constexpr IID IID_IMediaGraber = {
    0x00839B82, 0x9115, 0x4B9D, {0x98, 0x7C, 0x14, 0x08, 0xF7, 0xAE, 0xCE, 0xC8}};
