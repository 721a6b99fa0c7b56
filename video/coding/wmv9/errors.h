// The backend's own failures. They appear in its messages and in the results of its classes.
#pragma once

#include <windows.h>

#include <cstdint>

namespace WMV9Codec {

constexpr HRESULT BackendError(uint8_t number) { return static_cast<HRESULT>(0xC0046000 | number); }

inline constexpr HRESULT kNotAcceptingInput = BackendError(0x51);

// The audio encoder.
inline constexpr HRESULT kOutputTypeIsNotAudio = BackendError(0x60);
inline constexpr HRESULT kNoAudioOutputType = BackendError(0x61);
inline constexpr HRESULT kUnknownCodecKind = BackendError(0x62);
inline constexpr HRESULT kAudioVbrRefused = BackendError(0x63);
inline constexpr HRESULT kAudioPassesRefused = BackendError(0x64);
inline constexpr HRESULT kAudioPeakBitRateRefused = BackendError(0x65);
inline constexpr HRESULT kAudioPeakBufferRefused = BackendError(0x66);
inline constexpr HRESULT kClassModeRefused = BackendError(0x67);

// The video encoder and decoder.
inline constexpr HRESULT kInputTypeIsNotVideo = BackendError(0x71);
inline constexpr HRESULT kNoPrivateDataInterface = BackendError(0x72);
inline constexpr HRESULT kPartialTypeRefused = BackendError(0x73);
inline constexpr HRESULT kPrivateDataSizeUnreadable = BackendError(0x74);
inline constexpr HRESULT kPrivateDataUnreadable = BackendError(0x75);
inline constexpr HRESULT kVbrRefused = BackendError(0x76);
inline constexpr HRESULT kQualityRefused = BackendError(0x77);
inline constexpr HRESULT kPassesRefused = BackendError(0x78);
inline constexpr HRESULT kBitRateRefused = BackendError(0x79);
inline constexpr HRESULT kVideoWindowRefused = BackendError(0x7A);
inline constexpr HRESULT kPeakBitRateRefused = BackendError(0x7B);
inline constexpr HRESULT kPeakBufferRefused = BackendError(0x7C);
inline constexpr HRESULT kComplexityRefused = BackendError(0x7D);
inline constexpr HRESULT kKeyDistanceRefused = BackendError(0x7E);
inline constexpr HRESULT kCrispnessRefused = BackendError(0x7F);
inline constexpr HRESULT kInterlacingRefused = BackendError(0x80);
inline constexpr HRESULT kUnknownDecoderComplexity = BackendError(0x81);
inline constexpr HRESULT kNoSizeInformation = BackendError(0x83);
inline constexpr HRESULT kOutputTypeIsNotVideo = BackendError(0x84);
inline constexpr HRESULT kNoVideoOutputType = BackendError(0x85);

}  // namespace WMV9Codec
