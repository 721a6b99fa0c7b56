#include "video/coding/wmv9/codec_object.h"

#include <new>

#include "platform/owned.h"
#include "video/coding/wmv9/errors.h"

namespace WMV9Codec {
namespace {

ComPtr<THandlingMediaBuffer> NewBuffer() {
  return ComPtr<THandlingMediaBuffer>::Adopt(new (std::nothrow) THandlingMediaBuffer);
}

HRESULT RequireSize(HRESULT result) { return result == S_FALSE ? kNoSizeInformation : result; }

}  // namespace

bool CodecObject::CreateBuffers() {
  inputBuffer = NewBuffer();
  outputBuffer = NewBuffer();
  return inputBuffer && outputBuffer;
}

void CodecObject::Release() {
  object.Reset();
  inputType.Reset();
  outputType.Reset();
  inputBuffer.Reset();
  outputBuffer.Reset();
}

HRESULT FeedData(IMediaObject* object, const uint8_t* data, uint32_t length, int64_t time,
                 int64_t duration, THandlingMediaBuffer* buffer) {
  if (!object || !data || !buffer || length == 0) return E_INVALIDARG;

  DWORD status = 0;
  if (const HRESULT result = object->GetInputStatus(kStream, &status); FAILED(result))
    return result;
  if (!(status & DMO_INPUT_STATUSF_ACCEPT_DATA)) return kNotAcceptingInput;

  DWORD flags = DMO_INPUT_DATA_BUFFERF_SYNCPOINT;
  if (time >= 0) flags |= DMO_INPUT_DATA_BUFFERF_TIME;
  if (duration >= 0) flags |= DMO_INPUT_DATA_BUFFERF_TIMELENGTH;
  // A codec object only reads its input.
  buffer->Attach(const_cast<uint8_t*>(data), length, length);
  return object->ProcessInput(kStream, buffer, flags, time, duration);
}

HRESULT PullData(IMediaObject* object, uint8_t* memory, uint32_t capacity, uint32_t* status,
                 int64_t* time, int64_t* duration, THandlingMediaBuffer* buffer) {
  if (!object || !memory || !status || !buffer || capacity == 0) return E_INVALIDARG;

  buffer->Attach(memory, 0, capacity);
  DMO_OUTPUT_DATA_BUFFER output = {};
  output.pBuffer = buffer;
  DWORD reserved = 0;
  const HRESULT result = object->ProcessOutput(0, 1, &output, &reserved);
  if (FAILED(result)) return result;

  *status = output.dwStatus;
  if (time && (output.dwStatus & DMO_OUTPUT_DATA_BUFFERF_TIME)) *time = output.rtTimestamp;
  if (duration && (output.dwStatus & DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH)) {
    *duration = output.rtTimelength;
  }
  return result;
}

HRESULT GetInputSize(IMediaObject& object, DWORD* size) {
  DWORD lookAhead = 0;
  DWORD alignment = 0;
  return RequireSize(object.GetInputSizeInfo(kStream, size, &lookAhead, &alignment));
}

HRESULT GetOutputSize(IMediaObject& object, DWORD* size) {
  DWORD alignment = 0;
  return RequireSize(object.GetOutputSizeInfo(kStream, size, &alignment));
}

PropertyWriter::PropertyWriter(const ComPtr<IMediaObject>& object)
    : bag_(object.As<IPropertyBag>()), result_(bag_ ? S_OK : E_NOINTERFACE) {}

void PropertyWriter::Number(const wchar_t* name, int32_t value, HRESULT refusal) {
  VARIANT variant = {};
  variant.vt = VT_I4;
  variant.lVal = value;
  Write(name, variant, refusal);
}

void PropertyWriter::Flag(const wchar_t* name, bool value, HRESULT refusal) {
  VARIANT variant = {};
  variant.vt = VT_BOOL;
  // The codec objects are given 1 for true, not VARIANT_TRUE.
  variant.boolVal = value ? 1 : 0;
  Write(name, variant, refusal);
}

void PropertyWriter::Text(const wchar_t* name, const wchar_t* value, HRESULT refusal) {
  const Owned<BSTR, SysFreeString> text(SysAllocString(value));
  if (!text) Fail(E_OUTOFMEMORY);
  VARIANT variant = {};
  variant.vt = VT_BSTR;
  variant.bstrVal = text.get();
  Write(name, variant, refusal);
}

void PropertyWriter::Fail(HRESULT reason) {
  if (SUCCEEDED(result_)) result_ = reason;
}

void PropertyWriter::Write(const wchar_t* name, VARIANT& value, HRESULT refusal) {
  if (SUCCEEDED(result_) && FAILED(bag_->Write(name, &value))) result_ = refusal;
}

}  // namespace WMV9Codec
