// The calls on a codec object that the encoders and the decoder share.
#pragma once

#include <windows.h>

#include <mediaerr.h>
#include <mediaobj.h>
#include <oaidl.h>

#include <cstdint>

#include "platform/com_ptr.h"
#include "video/coding/wmv9/dmo_media_type.h"
#include "video/coding/wmv9/handling_media_buffer.h"

namespace WMV9Codec {

// Every codec object has one input and one output.
inline constexpr DWORD kStream = 0;

inline constexpr int64_t kNoTime = -1;

// Ends the list of an object's types.
inline constexpr auto kNoMoreTypes = static_cast<HRESULT>(DMO_E_NO_MORE_ITEMS);

// A codec object with its types and the buffers through which it is fed and read.
struct CodecObject {
  // False when there is no memory for them.
  bool CreateBuffers();
  void Release();

  ComPtr<IMediaObject> object;
  DmoMediaType inputType;
  DmoMediaType outputType;
  ComPtr<THandlingMediaBuffer> inputBuffer;
  ComPtr<THandlingMediaBuffer> outputBuffer;
};

// Hands `data` to the object without copying it. Times are in 100 ns; a negative one is left out.
HRESULT FeedData(IMediaObject* object, const uint8_t* data, uint32_t length, int64_t time,
                 int64_t duration, THandlingMediaBuffer* buffer);

// Lets the object write into `memory`; the length is then that of `buffer`. `status` receives the
// DMO_OUTPUT_DATA_BUFFERF flags. `time` and `duration` may be null, and are written only when the
// object gives them.
HRESULT PullData(IMediaObject* object, uint8_t* memory, uint32_t capacity, uint32_t* status,
                 int64_t* time, int64_t* duration, THandlingMediaBuffer* buffer);

// The sizes of the samples that a video codec object takes and gives. It must know them: S_FALSE
// becomes kNoSizeInformation.
HRESULT GetInputSize(IMediaObject& object, DWORD* size);
HRESULT GetOutputSize(IMediaObject& object, DWORD* size);

// Writes settings into an object's property bag, until one of them fails.
class PropertyWriter {
 public:
  explicit PropertyWriter(const ComPtr<IMediaObject>& object);

  // `refusal` becomes the result when the object does not accept the value.
  void Number(const wchar_t* name, int32_t value, HRESULT refusal);
  void Flag(const wchar_t* name, bool value, HRESULT refusal);
  void Text(const wchar_t* name, const wchar_t* value, HRESULT refusal);

  void Fail(HRESULT reason);

  // The first failure, or S_OK.
  HRESULT Result() const { return result_; }

 private:
  void Write(const wchar_t* name, VARIANT& value, HRESULT refusal);

  const ComPtr<IPropertyBag> bag_;
  HRESULT result_;
};

}  // namespace WMV9Codec
