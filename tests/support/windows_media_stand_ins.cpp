/*
 * Registers in-process replacements for the Windows Media codec objects, which record what a
 * client asks of them and answer as a test has scripted. A client creates one by class id, sets
 * its properties and types, then alternates ProcessInput and ProcessOutput; the shared base class
 * enforces that order, and the derived classes only turn one held input into output bytes. No real
 * coding happens: the video encoders file each picture under a numbered bitstream, and the decoder
 * finds the picture again by that bitstream. The log, the scripted results and the last types live
 * in the StandInCodec, so they outlast the object.
 */
#include "tests/support/windows_media_stand_ins.h"

#include <dshow.h>
#include <mediaerr.h>
#include <wmsbuffer.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/bitmap_format.h"
#include "platform/com_object.h"
#include "platform/wide_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

GUID ParseGuid(const wchar_t* text) {
  GUID id = {};
  IIDFromString(text, &id);
  return id;
}

// Copies the header's raw bytes, so the header may be a temporary. The size and pointer of the
// format block are filled in only when GetOutputType hands the type out.
template <typename Header>
RecordedType TypeWithFormat(REFGUID formatType, const Header& header) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  RecordedType type = {.format = Bytes(bytes, bytes + sizeof(header))};
  type.fields.formattype = formatType;
  return type;
}

// The codec objects' private-data interface, declared apart from the product's own so that a wrong
// id or slot order there fails the tests.
struct IWMCodecPrivateData : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetPartialOutputType(DMO_MEDIA_TYPE* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPrivateData(BYTE* data, ULONG* size) = 0;
};

const GUID& PrivateDataInterfaceId() {
  static const GUID id = ParseGuid(L"{73F0BE8E-57F7-4F01-AA66-9F57340CFE0E}");
  return id;
}

// What the product passes: types are set for real, and output is never discarded.
constexpr DWORD kSetTypeFlags = 0;
constexpr DWORD kOutputFlags = 0;
constexpr DWORD kInputFlags = DMO_INPUT_DATA_BUFFERF_SYNCPOINT | DMO_INPUT_DATA_BUFFERF_TIME |
                              DMO_INPUT_DATA_BUFFERF_TIMELENGTH;

// Gives the text that Write logs after the equals sign. For VT_BOOL just 0 and 1 have a name;
// VARIANT_TRUE is -1 and so is logged as unexpected.
std::string Describe(const VARIANT& value) {
  if (value.vt == VT_I4) return std::to_string(value.lVal);
  if (value.vt == VT_BSTR) return ToUtf8({value.bstrVal, SysStringLen(value.bstrVal)});
  if (value.vt == VT_BOOL && value.boolVal == 0) return "false";
  if (value.vt == VT_BOOL && value.boolVal == 1) return "true";
  return "an unexpected variant";
}

// The span looks into the buffer's own memory: it is good only while the buffer lives, and does
// not follow a later SetLength. It is empty for a buffer of length 0.
std::span<const uint8_t> ContentsOf(IMediaBuffer& buffer) {
  BYTE* memory = nullptr;
  DWORD length = 0;
  buffer.GetBufferAndLength(&memory, &length);
  return {memory, length};
}

// What all the objects do: one output for each input, which is held until then.
class StandInObject : public ComObject<IMediaObject, IPropertyBag, IWMCodecPrivateData> {
 public:
  StandInObject(WindowsMediaStandIns& standIns, StandInCodec& codec)
      : standIns_(standIns), codec_(codec) {
    ++codec_.created;
    ++codec_.alive;
    // The log starts afresh with each object, so it tells of the newest one; the counters and the
    // recorded types carry over.
    codec_.calls.clear();
  }
  ~StandInObject() override { --codec_.alive; }

  // Properties must come before the output type: once that is set, a write gets E_UNEXPECTED. A
  // result scripted under the property's own name takes precedence over both answers.
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
    codec_.calls.push_back(ToUtf8(name) + "=" + Describe(*value));
    return Scripted(ToUtf8(name)).value_or(hasOutputType_ ? E_UNEXPECTED : S_OK);
  }

  STDMETHODIMP GetOutputType(DWORD stream, DWORD index, DMO_MEDIA_TYPE* type) override {
    if (const auto result = Enter(__func__, stream)) return *result;
    // The end of the list is how a client that counts the index upwards knows to stop.
    if (index >= codec_.listedTypes.size()) return DMO_E_NO_MORE_ITEMS;
    const RecordedType& listed = codec_.listedTypes[index];
    *type = listed.fields;
    type->cbFormat = static_cast<ULONG>(listed.format.size());
    // The caller owns this block and frees it with CoTaskMemFree, as DMO types require, so each
    // call hands out a new copy.
    type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(type->cbFormat));
    std::ranges::copy(listed.format, type->pbFormat);
    return S_OK;
  }

  STDMETHODIMP SetInputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override {
    if (const auto result = Enter(__func__, stream)) return *result;
    if (flags != kSetTypeFlags) return E_INVALIDARG;
    codec_.inputType = Record(*type);
    hasInputType_ = true;
    // Later the least length that ProcessInput accepts, and the size that GetInputSizeInfo
    // reports.
    sampleSize_ = type->lSampleSize;
    return S_OK;
  }

  STDMETHODIMP SetOutputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override {
    if (const auto result = Enter(__func__, stream)) return *result;
    if (flags != kSetTypeFlags) return E_INVALIDARG;
    codec_.outputType = Record(*type);
    hasOutputType_ = true;
    return S_OK;
  }

  STDMETHODIMP SetPartialOutputType(DMO_MEDIA_TYPE* type) override {
    if (const auto result = Enter(__func__)) return *result;
    // Recorded even when the call then fails because no input type has been set.
    codec_.partialType = Record(*type);
    return hasInputType_ ? S_OK : DMO_E_TYPE_NOT_SET;
  }

  // Called twice by a client: with null data to learn the size, then with a buffer of that size.
  // The two are logged under different names, so a test can script a failure for either one alone.
  // A buffer that is too short is refused before anything is copied.
  STDMETHODIMP GetPrivateData(BYTE* data, ULONG* size) override {
    if (const auto result = Enter(data ? "GetPrivateData" : "GetPrivateDataSize")) return *result;
    if (data && *size < standIns_.privateData.size()) return E_INVALIDARG;
    if (data) std::ranges::copy(standIns_.privateData, data);
    *size = static_cast<ULONG>(standIns_.privateData.size());
    return S_OK;
  }

  STDMETHODIMP GetInputSizeInfo(DWORD stream, DWORD* size, DWORD* lookAhead,
                                DWORD* alignment) override {
    *lookAhead = 0;
    return GetSize(__func__, stream, sampleSize_, size, alignment);
  }

  STDMETHODIMP GetOutputSizeInfo(DWORD stream, DWORD* size, DWORD* alignment) override {
    return GetSize(__func__, stream, standIns_.bitstreamLength, size, alignment);
  }

  STDMETHODIMP Discontinuity(DWORD stream) override {
    return Enter(__func__, stream).value_or(S_OK);
  }

  STDMETHODIMP GetInputStatus(DWORD stream, DWORD* status) override {
    *status = 0;
    if (const auto result = Enter(__func__, stream)) return *result;
    // Agrees with ProcessInput, which answers DMO_E_NOTACCEPTING while an input is still held.
    if (!input_) *status = DMO_INPUT_STATUSF_ACCEPT_DATA;
    return S_OK;
  }

  STDMETHODIMP ProcessInput(DWORD stream, IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time,
                            REFERENCE_TIME duration) override {
    if (const auto result = Enter(__func__, stream)) return *result;
    // A client may pass fewer of these flags, but no others.
    if ((flags & ~kInputFlags) != 0) return E_INVALIDARG;
    if (!hasInputType_ || !hasOutputType_) return DMO_E_TYPE_NOT_SET;
    if (input_) return DMO_E_NOTACCEPTING;
    // A longer buffer passes; a shorter one would not hold a whole sample of the input type.
    if (ContentsOf(*buffer).size() < sampleSize_) return E_INVALIDARG;
    input_ = ComPtr<IMediaBuffer>(buffer);
    // Just the address is kept, not the bytes, so it must not be read once the buffer is gone.
    codec_.input = ContentsOf(*buffer).data();
    codec_.inputFlags = flags;
    codec_.inputTime = time;
    codec_.inputDuration = duration;
    return S_OK;
  }

  STDMETHODIMP ProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER* output,
                             DWORD*) override {
    // Taken before any check, so the input is given up even when this call fails or is scripted
    // to, and the object accepts the next one.
    const ComPtr<IMediaBuffer> input = std::exchange(input_, nullptr);
    if (const auto result = Enter(__func__)) return *result;
    // The output buffer must arrive with length 0; leftover contents count as a client's mistake.
    if (flags != kOutputFlags || count != 1 || !ContentsOf(*output->pBuffer).empty()) {
      return E_INVALIDARG;
    }
    // Nothing was held: S_FALSE tells the client that there is no output, which is not an error.
    if (!input) return S_FALSE;

    const std::optional<Bytes> produced = Produce(input, *output);
    if (!produced) return E_FAIL;
    // Fails when the output is longer than the buffer's capacity, so the copy below cannot run
    // past its end.
    if (FAILED(output->pBuffer->SetLength(static_cast<DWORD>(produced->size())))) {
      return E_INVALIDARG;
    }
    BYTE* memory = nullptr;
    output->pBuffer->GetBufferAndLength(&memory, nullptr);
    std::ranges::copy(*produced, memory);
    return S_OK;
  }

  STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return Unused(); }
  STDMETHODIMP GetStreamCount(DWORD*, DWORD*) override { return Unused(); }
  STDMETHODIMP GetInputStreamInfo(DWORD, DWORD*) override { return Unused(); }
  STDMETHODIMP GetOutputStreamInfo(DWORD, DWORD*) override { return Unused(); }
  STDMETHODIMP GetInputType(DWORD, DWORD, DMO_MEDIA_TYPE*) override { return Unused(); }
  STDMETHODIMP GetInputCurrentType(DWORD, DMO_MEDIA_TYPE*) override { return Unused(); }
  STDMETHODIMP GetOutputCurrentType(DWORD, DMO_MEDIA_TYPE*) override { return Unused(); }
  STDMETHODIMP GetInputMaxLatency(DWORD, REFERENCE_TIME*) override { return Unused(); }
  STDMETHODIMP SetInputMaxLatency(DWORD, REFERENCE_TIME) override { return Unused(); }
  STDMETHODIMP Flush() override { return Unused(); }
  STDMETHODIMP AllocateStreamingResources() override { return Unused(); }
  STDMETHODIMP FreeStreamingResources() override { return Unused(); }
  STDMETHODIMP Lock(LONG) override { return Unused(); }

 protected:
  // The bytes of the output; sets its flags and times.
  virtual std::optional<Bytes> Produce(const ComPtr<IMediaBuffer>& input,
                                       DMO_OUTPUT_DATA_BUFFER& output) = 0;

  WindowsMediaStandIns& standIns_;
  StandInCodec& codec_;

 private:
  // Copies the format block and clears the pointers, because the caller may free its type as soon
  // as the call returns.
  static RecordedType Record(const DMO_MEDIA_TYPE& type) {
    RecordedType recorded = {type, Bytes(type.pbFormat, type.pbFormat + type.cbFormat)};
    recorded.fields.pUnk = nullptr;
    recorded.fields.pbFormat = nullptr;
    return recorded;
  }

  // A result scripted under an interface's name hides that interface. Its value does not matter,
  // just its presence: even S_OK hides it. The private-data interface is compared by hand, since
  // its struct is declared without an id.
  void* FindInterface(REFIID iid) override {
    if (iid == PrivateDataInterfaceId() && !Scripted("IWMCodecPrivateData")) {
      return static_cast<IWMCodecPrivateData*>(this);
    }
    return Scripted("IPropertyBag") ? FindAmong<IMediaObject>(iid)
                                    : FindAmong<IMediaObject, IPropertyBag>(iid);
  }

  // A scripted S_OK differs from no entry: the caller returns it at once and skips its work. With
  // S_OK scripted for SetInputType, the call succeeds, yet ProcessInput still answers
  // DMO_E_TYPE_NOT_SET.
  std::optional<HRESULT> Scripted(const std::string& name) const {
    const auto found = codec_.results.find(name);
    return found == codec_.results.end() ? std::nullopt : std::optional(found->second);
  }

  // Every object has one input and one output stream.
  std::optional<HRESULT> Enter(const std::string& call, DWORD stream = 0) {
    // Logged before the checks, so refused calls show up too. Callers mostly pass __func__, which
    // makes the method's bare name the key for scripting it.
    codec_.calls.push_back(call);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    return Scripted(call);
  }

  // Leaves a mark in the log that a test comparing the calls will notice, whichever method it was.
  HRESULT Unused() { return Enter("an unexpected call").value_or(E_NOTIMPL); }

  // Sizes are settled only when both types are set. Before that the values are still written, but
  // the result is DMO_E_TYPE_NOT_SET.
  HRESULT GetSize(const char* call, DWORD stream, DWORD value, DWORD* size, DWORD* alignment) {
    if (const auto result = Enter(call, stream)) return *result;
    *size = value;
    *alignment = 1;
    return hasInputType_ && hasOutputType_ ? S_OK : DMO_E_TYPE_NOT_SET;
  }

  bool hasInputType_ = false;
  bool hasOutputType_ = false;
  DWORD sampleSize_ = 0;
  ComPtr<IMediaBuffer> input_;
};

class VideoEncoder : public StandInObject {
 public:
  using StandInObject::StandInObject;

 private:
  static bool AsksForKeyFrame(const ComPtr<IMediaBuffer>& input) {
    DWORD request = 0;
    DWORD size = sizeof(request);
    // A buffer without INSSBuffer3 carries no properties, so the request stays 0 and no key frame
    // is asked for.
    if (const auto properties = input.As<INSSBuffer3>()) {
      properties->GetProperty(ParseGuid(L"{F72A3C6F-6EB4-4EBC-B192-09AD9759E828}"), &request,
                              &size);
    }
    return request != 0;
  }

  std::optional<Bytes> Produce(const ComPtr<IMediaBuffer>& input,
                               DMO_OUTPUT_DATA_BUFFER& output) override {
    // The first frame of each object is a key frame whatever the input asks. For other frames the
    // status is left as the client passed it.
    if (std::exchange(isFirst_, false) || AsksForKeyFrame(input)) {
      output.dwStatus = DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT;
    }
    return standIns_.Encode(ContentsOf(*input.Get()));
  }

  bool isFirst_ = true;
};

class VideoDecoder : public StandInObject {
 public:
  using StandInObject::StandInObject;

 private:
  std::optional<Bytes> Produce(const ComPtr<IMediaBuffer>& input,
                               DMO_OUTPUT_DATA_BUFFER&) override {
    Bytes picture = standIns_.Decode(ContentsOf(*input.Get()));
    // No picture means that the bitstream is unknown, which ProcessOutput turns into E_FAIL.
    return picture.empty() ? std::nullopt : std::optional(std::move(picture));
  }
};

// Stamps its output when the input has a time: one tick later, and for twice the duration.
class AudioEncoder : public StandInObject {
 public:
  using StandInObject::StandInObject;

 private:
  std::optional<Bytes> Produce(const ComPtr<IMediaBuffer>& input,
                               DMO_OUTPUT_DATA_BUFFER& output) override {
    // ProcessInput stored these values. Time 1000 and duration 500 come out as 1001 and 1000;
    // without the input's time flag they are written but not marked as valid.
    output.rtTimestamp = codec_.inputTime + 1;
    output.rtTimelength = codec_.inputDuration * 2;
    if (codec_.inputFlags & DMO_INPUT_DATA_BUFFERF_TIME) {
      output.dwStatus = DMO_OUTPUT_DATA_BUFFERF_TIME | DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH;
    }
    const std::span<const uint8_t> pcm = ContentsOf(*input.Get());
    Bytes coded;
    // Keeps the first byte of every four: 4096 bytes become 1024, and 10 bytes become 3, from
    // offsets 0, 4 and 8.
    for (size_t i = 0; i < pcm.size(); i += 4) coded.push_back(pcm[i]);
    return coded;
  }
};

}  // namespace

const BITMAPINFOHEADER& RecordedType::Bitmap() const { return As<VIDEOINFOHEADER>().bmiHeader; }

RecordedType ListedVideoType(DWORD compression, int bitCount) {
  VIDEOINFOHEADER info = {};
  info.bmiHeader = MakeBitmapFormat(compression, bitCount, 0, 0);
  return TypeWithFormat(FORMAT_VideoInfo, info);
}

// Takes just the structure itself; extra format bytes that may follow it, as counted by cbSize,
// are left out.
RecordedType ListedAudioType(const WAVEFORMATEX& format) {
  return TypeWithFormat(FORMAT_WaveFormatEx, format);
}

template <typename Object>
void WindowsMediaStandIns::Register(REFCLSID classId, StandInCodec& codec) {
  // The factory keeps references to this object and to the codec, so both must outlive the
  // registration; the codecs passed are members. A result scripted as "Create" yields no object,
  // and the created count stays as it is.
  classes_.emplace_back(classId, [this, &codec]() -> ComPtr<IUnknown> {
    if (codec.results.contains("Create")) return nullptr;
    return ComPtr<IUnknown>(MakeCom<Object>(*this, codec)->Unknown());
  });
}

WindowsMediaStandIns::WindowsMediaStandIns() {
  Register<VideoEncoder>(ParseGuid(L"{96B57CDD-8966-410C-BB1F-C97EEA765C04}"), videoEncoder);
  Register<VideoEncoder>(ParseGuid(L"{F7FFE0A0-A4F5-44B5-949E-15ED2BC66F9D}"), screenEncoder);
  Register<VideoDecoder>(ParseGuid(L"{82D353DF-90BD-4382-8BC2-3F6192B76E34}"), videoDecoder);
  Register<AudioEncoder>(ParseGuid(L"{70F598E9-F4AB-495A-99E2-A7C4D3D89ABF}"), audioEncoder);
  Register<AudioEncoder>(ParseGuid(L"{67841B03-C689-4188-AD3F-4C9EBEEC710B}"), voiceEncoder);

  // GetOutputType lists the decoder's types in this order.
  const std::pair<DWORD, int> formats[] = {
      {FourCc("YV12"), 12}, {FourCc("IYUV"), 12}, {FourCc("I420"), 12}, {FourCc("YUY2"), 16},
      {FourCc("YUYV"), 16}, {FourCc("UYVY"), 16}, {FourCc("YVYU"), 16}, {FourCc("YVU9"), 9},
      {BI_RGB, 32},         {BI_RGB, 24},         {BI_RGB, 16},         {BI_BITFIELDS, 16},
      {BI_RGB, 8}};
  for (const auto& [compression, bitCount] : formats) {
    videoDecoder.listedTypes.push_back(ListedVideoType(compression, bitCount));
  }
}

// The bitstream counts 0, 1, 2 and so on, starting over after 255, and its first bytes are
// replaced by the ticket number, so equal pictures still get different bitstreams. One too short
// for the number gets no ticket, and Decode will not find it.
Bytes WindowsMediaStandIns::Encode(std::span<const uint8_t> picture) {
  constexpr size_t kTicketsKept = 64;
  Bytes bitstream(bitstreamLength);
  std::iota(bitstream.begin(), bitstream.end(), uint8_t{0});
  if (bitstream.size() < sizeof(ticketsIssued_)) return bitstream;

  ++ticketsIssued_;
  std::memcpy(bitstream.data(), &ticketsIssued_, sizeof(ticketsIssued_));
  tickets_.push_back({bitstream, Bytes(picture.begin(), picture.end())});
  // Bounds the memory that the pictures take: the 65th ticket drops the first, whose bitstream can
  // then no longer be decoded.
  if (tickets_.size() > kTicketsKept) tickets_.pop_front();
  return bitstream;
}

// Matches the whole bitstream, length included, so a cut or altered one yields an empty picture.
Bytes WindowsMediaStandIns::Decode(std::span<const uint8_t> bitstream) const {
  for (const Ticket& ticket : tickets_) {
    if (std::ranges::equal(ticket.bitstream, bitstream)) return ticket.picture;
  }
  return {};
}
