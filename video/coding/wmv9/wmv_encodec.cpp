#include "video/coding/wmv9/wmv_encodec.h"

#include <wmcodecdsp.h>

#include <algorithm>

#include "platform/wide_text.h"
#include "video/coding/wmv9/create_opened.h"
#include "video/coding/wmv9/errors.h"
#include "video/coding/wmv9/video_types.h"
#include "video/coding/wmv9/wmv_packet.h"
#include "video/coding/wmv9/wmv_settings.h"

namespace WMV9Codec {
namespace {

// Prints `format`, which takes the result, when that is a failure.
bool Failed(HRESULT result, const wchar_t* format) {
  if (FAILED(result)) PrintWide(format, result);
  return FAILED(result);
}

// Three bytes for each pixel of the whole macroblocks.
uint32_t BitstreamCapacity(uint32_t width, uint32_t height) {
  constexpr uint32_t kSmallest = 32768;
  const auto wholeBlocks = [](uint32_t side) { return (side + 15) / 16 * 16; };
  return std::max(wholeBlocks(width) * wholeBlocks(height) * 3, kSmallest);
}

bool CanBeInterlaced(ColorCode code) {
  return code != ColorCode::kI420 && code != ColorCode::kIyuv;
}

}  // namespace

HRESULT TWMVEncodec::Open(const WmvEncoderConfig& config) {
  if (codec_.object) return E_UNEXPECTED;
  config_ = WithDefaults(config);
  const HRESULT result = Build();
  if (FAILED(result)) {
    codec_.Release();
    privateData_.SetDataLen(0);
  }
  return result;
}

HRESULT TWMVEncodec::Build() {
  if (!codec_.CreateBuffers()) {
    PrintWide(L"Alloc THandlingMediaBuffer failed.\n");
    return E_OUTOFMEMORY;
  }
  HRESULT result = MakeVideoInputType(config_, &codec_.inputType);
  if (FAILED(result)) return result;
  if (config_.interlaced && !CanBeInterlaced(config_.colorCode)) return kInterlacingRefused;

  result = codec_.object.Create(IsScreenSubtype(config_.subtype) ? CLSID_CMSSCEncMediaObject2
                                                                 : CLSID_CWMVEncMediaObject2);
  if (Failed(result, L"Create encoder instance failed,hr = 0x%08x.\n")) return result;
  result = SetVideoParams(codec_.object, config_);
  if (Failed(result, L"SetVideoParams failed,hr = 0x%08x.\n")) return result;
  result = SetVideoTypes();
  if (Failed(result, L"SetVideoTypes failed,hr = 0x%08x.\n")) return result;
  codec_.object->Discontinuity(kStream);

  if (!bitstream_.Reserve(BitstreamCapacity(config_.width, config_.height))) {
    PrintWide(L"Alloc buffer failed.\n");
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT TWMVEncodec::SetVideoTypes() {
  IMediaObject& encoder = *codec_.object.Get();
  HRESULT result = encoder.SetInputType(kStream, &codec_.inputType, 0);
  if (Failed(result, L"SetInputType failed,hr = 0x%08x.\n")) return result;
  result = MakeVideoOutputType(codec_.object, config_, codec_.inputType, &codec_.outputType,
                               &privateData_);
  if (Failed(result, L"MakeVideoOutputType failed,hr = 0x%08x.\n")) return result;
  result = encoder.SetOutputType(kStream, &codec_.outputType, 0);
  if (Failed(result, L"SetOutputType failed,hr = 0x%08x.\n")) return result;

  DWORD inputSize = 0;
  DWORD outputSize = 0;
  result = GetInputSize(encoder, &inputSize);
  if (Failed(result, L"GetInputSizeInfo failed,hr = 0x%08x.\n")) return result;
  result = GetOutputSize(encoder, &outputSize);
  if (Failed(result, L"GetOutputSizeInfo failed,hr = 0x%08x.\n")) return result;
  PrintWide(L"Video Input Size = %d,Output Size = %d.\n", inputSize, outputSize);
  return S_OK;
}

int TWMVEncodec::Encode(const uint8_t* input, uint32_t length, uint8_t* output,
                        uint32_t* outputLength, uint32_t keyRequest, bool framing) {
  if (!codec_.object || !output || !outputLength) return kWmvFailed;

  codec_.inputBuffer->SetProperty(kOutputCleanPoint, &keyRequest, sizeof(keyRequest));
  if (FAILED(FeedData(codec_.object.Get(), input, length, kNoTime, kNoTime,
                      codec_.inputBuffer.Get()))) {
    return kWmvFailed;
  }
  uint32_t status = 0;
  const HRESULT result =
      PullData(codec_.object.Get(), bitstream_.GetPtr(), bitstream_.GetCapacity(), &status, nullptr,
               nullptr, codec_.outputBuffer.Get());
  if (Failed(result, L"PullData failed,hr = 0x%08x.\n")) return kWmvFailed;

  const WmvPacket packet = {.keyFrame = (status & DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT) != 0,
                            .privateData = DataOf(privateData_),
                            .bitstream = {bitstream_.GetPtr(), codec_.outputBuffer->Length()}};
  if (packet.bitstream.empty()) {
    *outputLength = 0;
    return kWmvFailed;
  }
  const uint64_t size = framing ? packet.Size() : packet.bitstream.size();
  if (size > *outputLength) return kWmvFailed;
  if (framing) {
    packet.WriteTo(output);
  } else {
    std::ranges::copy(packet.bitstream, output);
  }
  *outputLength = static_cast<uint32_t>(size);
  return packet.keyFrame ? kWmvKeyFrame : kWmvOtherFrame;
}

HRESULT TWMVEncodec::GetPrivateData(uint8_t* data, uint32_t* size) {
  if (!size) return E_POINTER;
  if (data) {
    if (*size < privateData_.GetDataLen()) return E_OUTOFMEMORY;
    std::ranges::copy(DataOf(privateData_), data);
  }
  *size = privateData_.GetDataLen();
  return S_OK;
}

TWMVEncodec* WINAPI WMVEnc_Create(const WmvEncoderConfig* config) {
  return CreateOpened<TWMVEncodec>(config);
}

void WINAPI WMVEnc_Close(TWMVEncodec* encoder) { delete encoder; }

int WINAPI WMVEnc_Encode(TWMVEncodec* encoder, const uint8_t* input, uint32_t length,
                         uint8_t* output, uint32_t* outputLength, uint32_t keyRequest,
                         uint32_t framing) {
  if (!encoder) return kWmvFailed;
  return encoder->Encode(input, length, output, outputLength, keyRequest, framing != 0);
}

HRESULT WINAPI WMVEnc_GetOutputType(TWMVEncodec* encoder, DMO_MEDIA_TYPE* type) {
  return encoder ? encoder->GetOutputType(type) : E_POINTER;
}

HRESULT WINAPI WMVEnc_GetPrivateData(TWMVEncodec* encoder, uint8_t* data, uint32_t* size) {
  return encoder ? encoder->GetPrivateData(data, size) : E_POINTER;
}

}  // namespace WMV9Codec
