// The flat interface of the Windows Media backend, which drives Windows' own codec objects.
//
// A handle is used by one thread at a time, and that thread must have entered COM. A null handle
// gives 0, or E_POINTER where the result is an HRESULT. Messages go to standard output.
#pragma once

#include <windows.h>

#include <mediaobj.h>
#include <mmreg.h>

#include <cstddef>
#include <cstdint>

#include "platform/bitmap_format.h"

namespace WMV9Codec {

class TWMAEncodec;
class TWMVDecodec;
class TWMVEncodec;

// The media subtype that stands for a FourCC or a wave format tag.
constexpr GUID SubtypeOf(DWORD code) {
  return {code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

inline constexpr GUID kSubtypeWmv1 = SubtypeOf(FourCc("WMV1"));
inline constexpr GUID kSubtypeWmv2 = SubtypeOf(FourCc("WMV2"));
inline constexpr GUID kSubtypeWmv3 = SubtypeOf(FourCc("WMV3"));
inline constexpr GUID kSubtypeMss1 = SubtypeOf(FourCc("MSS1"));
inline constexpr GUID kSubtypeMss2 = SubtypeOf(FourCc("MSS2"));

// The pixel format of the uncompressed pictures.
enum class ColorCode : int32_t {
  kUnknown = 0,
  kIyuv = 1,
  kI420 = 2,
  kYv12 = 3,
  kYuy2 = 4,
  kYuyv = 5,
  kUyvy = 6,
  kYvyu = 7,
  kYvu9 = 8,
  kRgb8 = 9,
  kRgb555 = 10,
  kRgb565 = 11,
  kRgb24 = 12,
  kRgb32 = 13,
};

enum class RateMode : int32_t {
  kConstant = 0,
  kTwoPassConstant = 1,
  kQuality = 2,
  kTwoPassVariable = 3,
  kTwoPassPeakConstrained = 4,
};

// The profile that a decoder needs: "MP", "SP" or "CP".
enum class DecoderComplexity : int32_t { kMain = 0, kSimple = 1, kComplex = 2 };

struct WmvEncoderConfig {
  GUID subtype = {};
  RateMode rateMode = RateMode::kConstant;
  DecoderComplexity decoderComplexity = DecoderComplexity::kMain;
  int32_t complexity = 0;
  ColorCode colorCode = ColorCode::kUnknown;
  int32_t width = 0;
  int32_t height = 0;
  double frameRate = 0;
  // For each of the next seven, a value below 1 selects the default that stands beside it.
  int32_t bitRate = 0;        // 300000 bit/s
  int32_t keyDistanceMs = 0;  // 8000
  int32_t crispness = 0;      // 0
  int32_t videoWindowMs = 0;  // 5000
  int32_t peakBitRate = 0;    // 900000 bit/s
  int32_t peakBuffer = 0;     // 5000
  int32_t quality = 0;        // 80
  int32_t interlaced = 0;
  uint32_t reserved[392] = {};
};
static_assert(sizeof(WmvEncoderConfig) == 412 * 4);
static_assert(offsetof(WmvEncoderConfig, interlaced) == 19 * 4);

struct WmvDecoderConfig {
  GUID subtype = {};
  int32_t width = 0;
  int32_t height = 0;
  double frameRate = 0;
  ColorCode colorCode = ColorCode::kRgb24;
  uint32_t reserved = 0;
};
static_assert(sizeof(WmvDecoderConfig) == 40);

// The results of WMVEnc_Encode and WMVDec_Decode.
inline constexpr int kWmvFailed = 0;
inline constexpr int kWmvKeyFrame = 1;
inline constexpr int kWmvOtherFrame = 2;

TWMVEncodec* WINAPI WMVEnc_Create(const WmvEncoderConfig* config);
void WINAPI WMVEnc_Close(TWMVEncodec* encoder);

// `*outputLength` is the capacity on entry and the bytes written on success. It becomes 0 when the
// codec produced nothing, and is left alone by every other failure. With `framing` the output is a
// WmvPacket, without it the bare bitstream.
int WINAPI WMVEnc_Encode(TWMVEncodec* encoder, const uint8_t* input, uint32_t length,
                         uint8_t* output, uint32_t* outputLength, uint32_t keyRequest,
                         uint32_t framing);

// The caller frees `type->pbFormat` with CoTaskMemFree.
HRESULT WINAPI WMVEnc_GetOutputType(TWMVEncodec* encoder, DMO_MEDIA_TYPE* type);

// `*size` is the capacity on entry and the length on success; null `data` only asks for the length.
HRESULT WINAPI WMVEnc_GetPrivateData(TWMVEncodec* encoder, uint8_t* data, uint32_t* size);

// Except for "WMV1", the decoder object is only created with the first key frame.
TWMVDecodec* WINAPI WMVDec_Create(const WmvDecoderConfig* config);
void WINAPI WMVDec_Close(TWMVDecodec* decoder);

// Decodes one WmvPacket. `*outputLength` is the capacity on entry and the picture's length on
// success.
int WINAPI WMVDec_Decode(TWMVDecodec* decoder, const uint8_t* packet, uint32_t length,
                         uint8_t* output, uint32_t* outputLength);

// Little-endian values at any address.
int16_t WINAPI ReadInt16(const uint8_t* bytes);
uint32_t WINAPI ReadUint32(const uint8_t* bytes);

enum class WmaCodecKind : uint32_t { kVoice = 1, kAudio = 2 };

struct WmaEncoderConfig {
  WAVEFORMATEX inputFormat = {};  // PCM
  uint32_t bitRate = 0;           // bit/s
  // Takes the bit rate's place when that is variable and there is one pass.
  uint32_t quality = 0;
  uint32_t peakBuffer = 0;
  uint32_t peakBitRate = 0;
  // Nonzero: an output type with few packets per second is not taken at once for its bit rate.
  uint32_t checkPacketRate = 0;
  // Nonzero: the voice encoder keeps its own "MusicSpeechClassMode".
  uint32_t keepClassMode = 0;
  uint32_t variableBitRate = 0;
  uint32_t peakConstrained = 0;
  uint32_t passes = 0;
  WmaCodecKind codecKind = {};
};

TWMAEncodec* WINAPI WMAEnc_Create(const WmaEncoderConfig* config);
void WINAPI WMAEnc_Close(TWMAEncodec* encoder);

// Returns 1, 0 on failure, or a negative HRESULT when the codec refused the input. `*outputLength`
// is the capacity on entry and the coded length afterwards. Time and duration are in 100 ns, -1 for
// none; they are replaced by the output's when the codec stamps it.
int WINAPI WMAEnc_Encode(TWMAEncodec* encoder, const uint8_t* pcm, uint32_t length, uint8_t* output,
                         uint32_t* outputLength, int64_t* time, int64_t* duration);

// The caller frees `type->pbFormat` with CoTaskMemFree.
HRESULT WINAPI WMAEnc_GetOutputType(TWMAEncodec* encoder, DMO_MEDIA_TYPE* type);

}  // namespace WMV9Codec
