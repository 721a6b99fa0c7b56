#include "video/coding/wmv9/wmv_decodec.h"

#include <wmcodecdsp.h>

#include <algorithm>

#include "platform/wide_text.h"
#include "video/coding/wmv9/create_opened.h"
#include "video/coding/wmv9/video_types.h"
#include "video/coding/wmv9/wmv_packet.h"

namespace WMV9Codec {

HRESULT TWMVDecodec::Open(const WmvDecoderConfig& config) {
  if (codec_.object) return E_UNEXPECTED;
  config_ = config;
  if (NeedsPrivateData() && privateData_.GetDataLen() == 0) {
    PrintWide(L"Open WMV Decoder Success.\n");
    return S_OK;
  }
  const HRESULT result = Build();
  if (FAILED(result)) codec_.Release();
  return result;
}

HRESULT TWMVDecodec::Build() {
  if (!codec_.CreateBuffers()) return E_OUTOFMEMORY;
  HRESULT result = MakeDecoderInputType(config_, DataOf(privateData_), &codec_.inputType);
  if (FAILED(result)) return result;

  result = codec_.object.Create(CLSID_CWMVDecMediaObject);
  if (FAILED(result)) {
    PrintWide(L"Create WMVDecMedia Object Failed,hr = %d.\n", result);
    return result;
  }
  result = SetVideoTypes();
  if (FAILED(result)) {
    PrintWide(L"Set Video Types Failed,hr = %d.\n", result);
    return result;
  }
  PrintWide(L"Initialize WMV VideoDecoder Success.\n");
  return S_OK;
}

HRESULT TWMVDecodec::SetVideoTypes() {
  IMediaObject& decoder = *codec_.object.Get();
  DWORD size = 0;
  HRESULT result = decoder.SetInputType(kStream, &codec_.inputType, 0);
  if (SUCCEEDED(result)) {
    result = FindDecoderOutputType(decoder, config_.colorCode, &codec_.outputType);
  }
  if (SUCCEEDED(result)) result = decoder.SetOutputType(kStream, &codec_.outputType, 0);
  if (SUCCEEDED(result)) result = GetInputSize(decoder, &size);
  if (SUCCEEDED(result)) result = GetOutputSize(decoder, &size);
  return result;
}

bool TWMVDecodec::UsePrivateData(std::span<const uint8_t> data) {
  const std::span<const uint8_t> kept = DataOf(privateData_);
  if (!kept.empty() && std::ranges::equal(kept, data)) {
    // A stream keeps its private data: after a failed open, each key frame tries again.
    return codec_.object || SUCCEEDED(Open(config_));
  }

  const auto length = static_cast<uint32_t>(data.size());
  PrintWide(L"PrivateData == 0,So Set Private Data,Length = %d.\n", length);
  codec_.Release();
  if (!privateData_.SetData(data.data(), length)) return false;
  PrintWide(L"WMV Decoder,Set Private Data,Length = %d.\n", length);
  return SUCCEEDED(Open(config_));
}

int TWMVDecodec::Decode(std::span<const uint8_t> bytes, uint8_t* output, uint32_t* outputLength) {
  WmvPacket packet;
  const WmvPacket::Fault fault = packet.Parse(bytes, NeedsPrivateData());
  if (fault == WmvPacket::Fault::kUnknownKind) {
    PrintWide(L"Decode WMV Frame Failed,Invalid Frame.\n");
  }
  if (fault != WmvPacket::Fault::kNone) return kWmvFailed;
  if (packet.keyFrame && NeedsPrivateData() && !UsePrivateData(packet.privateData)) {
    return kWmvFailed;
  }

  HRESULT result = FeedData(codec_.object.Get(), packet.bitstream.data(),
                            static_cast<uint32_t>(packet.bitstream.size()), kNoTime, kNoTime,
                            codec_.inputBuffer.Get());
  if (FAILED(result)) {
    PrintWide(L"WMV Decoder: Feed Data Failed,hr = %x.\n", result);
    return kWmvFailed;
  }
  uint32_t status = 0;
  result = PullData(codec_.object.Get(), output, *outputLength, &status, nullptr, nullptr,
                    codec_.outputBuffer.Get());
  if (FAILED(result)) {
    PrintWide(L"WMV Decoder: Pull Data Failed,hr = %d.\n", result);
    return kWmvFailed;
  }
  *outputLength = codec_.outputBuffer->Length();
  return packet.keyFrame ? kWmvKeyFrame : kWmvOtherFrame;
}

TWMVDecodec* WINAPI WMVDec_Create(const WmvDecoderConfig* config) {
  return CreateOpened<TWMVDecodec>(config);
}

void WINAPI WMVDec_Close(TWMVDecodec* decoder) { delete decoder; }

int WINAPI WMVDec_Decode(TWMVDecodec* decoder, const uint8_t* packet, uint32_t length,
                         uint8_t* output, uint32_t* outputLength) {
  if (!decoder || !packet || !outputLength) return kWmvFailed;
  return decoder->Decode({packet, length}, output, outputLength);
}

}  // namespace WMV9Codec
