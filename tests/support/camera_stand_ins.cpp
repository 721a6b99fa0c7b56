// The crossbars, the device enumerator and the decoders behind VirtualCameras.
#include <oleauto.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/com_apartment.h"
#include "platform/directshow/enumerator.h"
#include "platform/directshow/filter.h"
#include "platform/directshow/input_pin.h"
#include "platform/directshow/output_pin.h"
#include "platform/directshow/transform_filter.h"
#include "tests/support/camera_filters.h"
#include "tests/support/camera_pictures.h"

using DirectShow::MediaType;
using YBASELIB::YAutoLock;

namespace {

// {5C2CD55A-92AD-4999-8666-912BD3E70002}
constexpr CLSID kCrossbarClassId = {
    0x5c2cd55a, 0x92ad, 0x4999, {0x86, 0x66, 0x91, 0x2b, 0xd3, 0xe7, 0x00, 0x02}};

MediaType AnalogType() {
  return MediaType(MEDIATYPE_AnalogVideo, MEDIASUBTYPE_AnalogVideo_NTSC_M, FORMAT_AnalogVideo);
}

// ---- Crossbar

class CrossbarInputPin : public DirectShow::InputPin {
 public:
  CrossbarInputPin(DirectShow::Filter& filter, std::wstring name)
      : InputPin(filter, std::move(name)) {}
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
    // S_FALSE is how a pin declines a type without reporting an error. The subtype does not
    // matter, so any analog video type connects.
    return type.majortype == MEDIATYPE_AnalogVideo ? S_OK : S_FALSE;
  }

 protected:
  // A crossbar connection only stands for wiring, so a sample that arrives is accepted and
  // dropped.
  HRESULT OnSample(IMediaSample*) override { return S_OK; }
};

class CrossbarOutputPin : public DirectShow::OutputPin {
 public:
  CrossbarOutputPin(DirectShow::Filter& filter, std::wstring name)
      : OutputPin(filter, std::move(name)) {}
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_AnalogVideo ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int position, MediaType* type) override {
    // Offers a single type, at position 0; the next position ends the enumeration.
    return position == 0 ? type->Set(AnalogType()) : VFW_S_NO_MORE_ITEMS;
  }
};

// Relies on the order of the PhysConn constants, in which the video connectors lie below
// PhysConn_Audio_Tuner and the audio connectors start with it.
bool IsAudio(long type) { return type >= PhysConn_Audio_Tuner; }

// A crossbar whose pins follow its settings: one input pin per configured input, a video output at
// index 0 and, if some input is audio, an audio output at index 1. CanRoute and
// get_CrossbarPinInfo depend on those two positions. Routes are recorded in the CameraState under
// the crossbar's index, so several crossbars of one camera can share a state.
class Crossbar : public WithInterfaces<DirectShow::Filter, IAMCrossbar> {
 public:
  Crossbar(const CrossbarSettings& settings, int index, CameraState& state)
      : WithInterfaces(kCrossbarClassId), settings_(settings), index_(index), state_(state) {
    ++state.filtersAlive;
    for (size_t i = 0; i < settings.inputs.size(); ++i) {
      inputs_.emplace_back(*this, L"Input " + std::to_wstring(i));
      hasAudio_ = hasAudio_ || IsAudio(settings.inputs[i].type);
    }
    outputs_.emplace_back(*this, L"Video Out");
    if (hasAudio_) outputs_.emplace_back(*this, L"Audio Out");
  }
  ~Crossbar() override { --state_.filtersAlive; }

  // A null graph means that the filter is leaving. In DirectShow, Disconnect releases one end of a
  // connection only, so both ends are told, and the peer is fetched while this pin is still
  // connected. The base class hears of the change last, when no connection is left.
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override {
    if (!graph) {
      for (DirectShow::Pin* pin : AllPins()) {
        if (!pin->IsConnected()) continue;
        if (IPin* peer = pin->Peer()) peer->Disconnect();
        pin->Disconnect();
      }
    }
    return Filter::JoinFilterGraph(graph, name);
  }

  HRESULT STDMETHODCALLTYPE get_PinCounts(long* outputs, long* inputs) override {
    if (!outputs || !inputs) return E_POINTER;
    *outputs = static_cast<long>(outputs_.size());
    *inputs = static_cast<long>(inputs_.size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CanRoute(long output, long input) override {
    if (output < 0 || output >= static_cast<long>(outputs_.size()) || input < 0 ||
        input >= static_cast<long>(inputs_.size())) {
      return E_INVALIDARG;
    }
    const CrossbarInput& from = settings_.inputs[static_cast<size_t>(input)];
    // The kinds must match: audio inputs go to output 1 and video inputs to output 0. An audio
    // input asked for at output 0 compares true with false and yields S_FALSE, as does an input
    // marked as not routable.
    return from.routable && IsAudio(from.type) == (output == 1) ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Route(long output, long input) override {
    const HRESULT routable = CanRoute(output, input);
    // S_FALSE counts as success in COM, so a refused route has to become E_FAIL, or a caller
    // testing with SUCCEEDED would take it as made. E_INVALIDARG passes through unchanged.
    if (routable != S_OK) return FAILED(routable) ? routable : E_FAIL;
    // Both records change under one lock. routes_ keeps the full sequence of requests, repeated
    // ones included, while routed_ holds just the latest input of each output.
    YAutoLock guard(&state_.lock_);
    state_.routes_.push_back({index_, output, input});
    state_.routed_[{index_, output}] = input;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_IsRoutedTo(long output, long* input) override {
    if (!input) return E_POINTER;
    *input = state_.RoutedInput(index_, output);
    // A negative input means that nothing is routed to this output; it is still written to the
    // caller's variable.
    return *input < 0 ? S_FALSE : S_OK;
  }

  // Input pins report what the settings say. For outputs, 1 - index pairs video output 0 with
  // audio output 1 and the reverse; without an audio output there is no partner, and `related` is
  // -1.
  HRESULT STDMETHODCALLTYPE get_CrossbarPinInfo(BOOL isInput, long index, long* related,
                                                long* type) override {
    if (!related || !type) return E_POINTER;
    if (isInput) {
      if (index < 0 || index >= static_cast<long>(inputs_.size())) return E_INVALIDARG;
      *related = settings_.inputs[static_cast<size_t>(index)].related;
      *type = settings_.inputs[static_cast<size_t>(index)].type;
    } else {
      if (index < 0 || index >= static_cast<long>(outputs_.size())) return E_INVALIDARG;
      *related = hasAudio_ ? 1 - index : -1;
      *type = index == 0 ? PhysConn_Video_VideoDecoder : PhysConn_Audio_AudioDecoder;
    }
    return S_OK;
  }

 protected:
  void* FindInterface(REFIID iid) override {
    return iid == IID_IAMCrossbar ? static_cast<IAMCrossbar*>(this) : Filter::FindInterface(iid);
  }

 private:
  std::vector<DirectShow::Pin*> AllPins() {
    std::vector<DirectShow::Pin*> pins;
    for (CrossbarInputPin& pin : inputs_) pins.push_back(&pin);
    for (CrossbarOutputPin& pin : outputs_) pins.push_back(&pin);
    return pins;
  }

  // A copy, unlike state_, which is a reference and has to outlive the filter because the
  // destructor still writes to it.
  const CrossbarSettings settings_;
  const int index_;
  CameraState& state_;
  bool hasAudio_ = false;
  // Lists keep the pins where they are, which enrolled their addresses.
  std::list<CrossbarInputPin> inputs_;
  std::list<CrossbarOutputPin> outputs_;
};

// ---- Device enumerator

class FriendlyNameBag : public ComObject<IPropertyBag> {
 public:
  FriendlyNameBag(std::wstring name, bool readable) : name_(std::move(name)), readable_(readable) {}

  // Knows one property, FriendlyName. With readable_ false even that one fails, which imitates a
  // device whose storage opens but has no name to give. On success the caller owns the BSTR and
  // must free it.
  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR property, VARIANT* value, IErrorLog*) override {
    if (!property || !value) return E_POINTER;
    if (!readable_ || std::wcscmp(property, L"FriendlyName") != 0) return E_INVALIDARG;
    V_VT(value) = VT_BSTR;
    V_BSTR(value) = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    return V_BSTR(value) ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  void* FindInterface(REFIID iid) override { return FindAmong<IPropertyBag>(iid); }

  const std::wstring name_;
  const bool readable_;
};

// Stands for one camera in the device list. BindToObject gives its filter and BindToStorage its
// property bag, and the settings can make either fail. It holds references to the settings and the
// state, so both must outlive it. The remaining IMoniker methods give fixed answers that say no
// more than the interface requires.
class CameraMoniker : public ComObject<IMoniker> {
 public:
  CameraMoniker(const CameraSettings& settings, CameraState& state)
      : settings_(settings), state_(state) {}

  HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (settings_.bindFails) return E_FAIL;
    // Every bind makes a new filter, and all of them record into the same state. The temporary
    // pointer gives up its reference at the end of the statement, so the caller's comes from
    // QueryInterface.
    return MakeCameraFilter(settings_, state_)->QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID iid,
                                          void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (settings_.noPropertyBag) return MK_E_NOSTORAGE;
    return MakeCom<FriendlyNameBag>(settings_.name, !settings_.noFriendlyName)
        ->QueryInterface(iid, object);
  }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override {
    return MK_S_REDUCED_TO_SELF;
  }
  HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
  // S_OK with a null enumerator is the COM answer for a moniker without enumerable parts.
  HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** found) override {
    if (found) *found = nullptr;
    return S_OK;
  }
  // Compares identity, not cameras: two enumerations create separate monikers for the same camera,
  // and those are unequal.
  HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override {
    return other == this ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Hash(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Inverse(IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*,
                                             IMoniker**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* kind) override {
    if (kind) *kind = MKSYS_NONE;
    return S_FALSE;
  }

 private:
  // IMoniker derives from IPersistStream, which derives from IPersist, so the object can answer
  // for all three.
  void* FindInterface(REFIID iid) override {
    return FindAmong<IMoniker, IPersistStream, IPersist>(iid);
  }

  const CameraSettings& settings_;
  CameraState& state_;
};

// Lists the cameras as the video input devices, and leaves every other category to the system's
// enumerator: the graph's filter mapper walks the filter categories through it.
class DeviceEnumerator : public ComObject<ICreateDevEnum> {
 public:
  DeviceEnumerator(const std::vector<CameraSettings>& cameras,
                   const std::vector<std::unique_ptr<CameraState>>& states,
                   ComPtr<ICreateDevEnum> system)
      : cameras_(cameras), states_(states), system_(std::move(system)) {}

  HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category, IEnumMoniker** found,
                                                  DWORD flags) override {
    if (!found) return E_POINTER;
    *found = nullptr;
    if (category != CLSID_VideoInputDeviceCategory) {
      // Without a system enumerator, another category looks empty: S_FALSE, with `found` already
      // set to null.
      return system_ ? system_->CreateClassEnumerator(category, found, flags) : S_FALSE;
    }
    // An empty category has no enumerator.
    if (cameras_.empty()) return S_FALSE;
    // Makes a moniker on demand for each index, and a null pointer past the last camera.
    // cameras_[index] and states_[index] belong together, so the two vectors must keep the same
    // length and order.
    const auto monikerAt = [this](ULONG index) {
      return index < cameras_.size() ? MakeCom<CameraMoniker>(cameras_[index], *states_[index])
                                     : ComPtr<CameraMoniker>();
    };
    return DirectShow::Enumerate<IMoniker>(monikerAt, found);
  }

 private:
  void* FindInterface(REFIID iid) override { return FindAmong<ICreateDevEnum>(iid); }

  const std::vector<CameraSettings>& cameras_;
  const std::vector<std::unique_ptr<CameraState>>& states_;
  const ComPtr<ICreateDevEnum> system_;
};

// ---- Decoders

// Counts its life in a DecoderStandInState.
class StandInTransform : public DirectShow::TransformFilter {
 public:
  StandInTransform(REFCLSID classId, DecoderStandInState& state)
      : TransformFilter(classId), state_(state) {
    ++state.created;
    ++state.alive;
  }
  ~StandInTransform() override { --state_.alive; }

  // Copies what `make` makes of the input into an output sample and delivers it.
  template <typename Make>
  HRESULT DeliverMade(IMediaSample* input, Make make) {
    // A frame that cannot be read, gets no output sample or does not fit into it is dropped with
    // S_OK, so the stream goes on. Such a frame is missing from framesDecoded.
    BYTE* in = nullptr;
    if (FAILED(input->GetPointer(&in))) return S_OK;
    const std::vector<uint8_t> made =
        make(std::span<const uint8_t>(in, static_cast<size_t>(input->GetActualDataLength())));
    // GetSize is the capacity of the buffer and is checked before the copy; SetActualDataLength
    // then records how many of those bytes are used.
    const ComPtr<IMediaSample> output = Output().GetSample();
    BYTE* out = nullptr;
    if (!output || FAILED(output->GetPointer(&out)) ||
        static_cast<size_t>(output->GetSize()) < made.size()) {
      return S_OK;
    }
    std::copy(made.begin(), made.end(), out);
    output->SetActualDataLength(static_cast<long>(made.size()));
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // The time stamps are carried over only if the input has them. Otherwise the output sample
    // gets none from here, rather than a false time of zero.
    if (SUCCEEDED(input->GetTime(&start, &stop))) output->SetTime(&start, &stop);
    output->SetSyncPoint(TRUE);
    // Counted before delivery, so a frame that the next filter refuses still counts as decoded.
    ++state_.framesDecoded;
    return Output().Deliver(output.Get());
  }

 protected:
  DecoderStandInState& state_;
};

// Gives the header if the type is video with the wanted FourCC, and null otherwise, also for a
// null type or one without video info. The result points into `type` and is valid only as long as
// that is.
const BITMAPINFOHEADER* CompressedInput(const AM_MEDIA_TYPE* type, const char (&fourCc)[5]) {
  const VIDEOINFOHEADER* info = type ? DirectShow::VideoInfoOf(*type) : nullptr;
  return info && type->majortype == MEDIATYPE_Video &&
                 info->bmiHeader.biCompression == CameraFourCc(fourCc)
             ? &info->bmiHeader
             : nullptr;
}

// The type of the unpacked picture, `factor` times smaller each way. `input` must carry video
// info, which CompressedInput requires of the types it accepts. 720x480 with factor 2 becomes
// 360x240 and 172800 bytes. The height comes out positive even for a negative input height.
MediaType Yuy2Type(const AM_MEDIA_TYPE& input, int factor) {
  const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(input);
  BITMAPINFOHEADER header = info->bmiHeader;
  header.biWidth = header.biWidth / factor & ~1;
  header.biHeight = std::abs(header.biHeight) / factor;
  header.biBitCount = 16;
  header.biCompression = CameraFourCc("YUY2");
  // Comes after the other fields are set, because CameraPictureSize reads the new size and FourCC.
  header.biSizeImage = CameraPictureSize(header);
  return MediaType::Video(CameraSubtype(header), header, info->AvgTimePerFrame);
}

class MjpegDecompressor : public StandInTransform {
 public:
  explicit MjpegDecompressor(DecoderStandInState& state)
      : StandInTransform(CLSID_MjpegDec, state) {}

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
    return CompressedInput(type, "MJPG") ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // Factor 1 keeps the picture's size, so the plain copy in Receive matches the announced type.
  MediaType OutputTypeFor(const AM_MEDIA_TYPE& input) override { return Yuy2Type(input, 1); }
  HRESULT Receive(IMediaSample* sample) override {
    return DeliverMade(sample, [](std::span<const uint8_t> frame) {
      return std::vector<uint8_t>(frame.begin(), frame.end());
    });
  }

 private:
  DirectShow::TransformInputPin input_{*this};
  DirectShow::TransformOutputPin output_{*this};
};

// The divisor of width and height for a display setting. Full size and unknown values both give 1,
// so put_IPDisplay has to tell those two apart itself.
int ReductionFor(long display) {
  switch (display) {
    case DVRESOLUTION_HALF:
      return 2;
    case DVRESOLUTION_QUARTER:
      return 4;
    case DVRESOLUTION_DC:
      return 8;
    default:
      return 1;
  }
}

// A decoder whose output size can be chosen through IIPDVDec. OutputTypeFor and Receive each read
// display_ when they are called, so the setting should be made before the output type is agreed; a
// later change would give frames of another size than the type describes.
class DvDecoder : public WithInterfaces<StandInTransform, IIPDVDec> {
 public:
  explicit DvDecoder(DecoderStandInState& state) : WithInterfaces(CLSID_DVVideoCodec, state) {}

  HRESULT STDMETHODCALLTYPE get_IPDisplay(int* display) override {
    if (!display) return E_POINTER;
    *display = display_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IPDisplay(int display) override {
    // A divisor of 1 is valid only for DVRESOLUTION_FULL; with any other value it marks an unknown
    // setting, which is refused and leaves both display_ and the recorded state as they were.
    if (ReductionFor(display) == 1 && display != DVRESOLUTION_FULL) return E_INVALIDARG;
    display_ = display;
    state_.dvDisplay = display;
    return S_OK;
  }

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
    return CompressedInput(type, "dvsd") ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  MediaType OutputTypeFor(const AM_MEDIA_TYPE& input) override {
    return Yuy2Type(input, ReductionFor(display_));
  }
  HRESULT Receive(IMediaSample* sample) override {
    const BITMAPINFOHEADER header = DirectShow::VideoInfoOf(Input().Type())->bmiHeader;
    // Read once, so that the whole frame is reduced by one factor even if the setting changes
    // meanwhile.
    const int factor = ReductionFor(display_);
    return DeliverMade(sample, [&](std::span<const uint8_t> frame) {
      return ReduceYuy2(frame, header.biWidth, std::abs(header.biHeight), factor);
    });
  }

 protected:
  void* FindInterface(REFIID iid) override {
    return iid == IID_IIPDVDec ? static_cast<IIPDVDec*>(this) : TransformFilter::FindInterface(iid);
  }

 private:
  DirectShow::TransformInputPin input_{*this};
  DirectShow::TransformOutputPin output_{*this};
  // Half size until told otherwise, so a 720x480 input comes out as 360x240. Atomic, because the
  // setter and Receive may run on different threads.
  std::atomic<int> display_ = DVRESOLUTION_HALF;
};

// Takes any video and shows none of it.
class OverlayMixer : public StandInTransform {
 public:
  explicit OverlayMixer(DecoderStandInState& state) : StandInTransform(CLSID_OverlayMixer, state) {}

  HRESULT CheckInputType(const AM_MEDIA_TYPE* type) override {
    return type && type->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT Receive(IMediaSample*) override {
    // Here the counter means frames received: nothing is unpacked or passed on.
    ++state_.framesDecoded;
    return S_OK;
  }

 private:
  DirectShow::TransformInputPin input_{*this};
  DirectShow::TransformOutputPin output_{*this};
};

}  // namespace

ComPtr<IBaseFilter> MakeCameraCrossbar(const CameraSettings& settings, int index,
                                       CameraState& state) {
  // at() throws std::out_of_range for a bad index, a negative one included, since the cast turns
  // it into a huge number.
  return MakeCom<Crossbar>(settings.crossbars.at(static_cast<size_t>(index)), index, state);
}

ComPtr<IUnknown> MakeDeviceEnumerator(const std::vector<CameraSettings>& cameras,
                                      const std::vector<std::unique_ptr<CameraState>>& states,
                                      ComPtr<ICreateDevEnum> system) {
  return ComPtr<IUnknown>(MakeCom<DeviceEnumerator>(cameras, states, std::move(system))->Unknown());
}

ComPtr<IUnknown> MakeMjpegDecompressor(DecoderStandInState& state) {
  // Hands out the object's own IUnknown rather than one that forwards to an outer object, as COM
  // expects of a newly created object that may be aggregated.
  return ComPtr<IUnknown>(MakeCom<MjpegDecompressor>(state)->NonDelegatingUnknown());
}

ComPtr<IUnknown> MakeDvDecoder(DecoderStandInState& state) {
  return ComPtr<IUnknown>(MakeCom<DvDecoder>(state)->NonDelegatingUnknown());
}

ComPtr<IUnknown> MakeOverlayMixer(DecoderStandInState& state) {
  return ComPtr<IUnknown>(MakeCom<OverlayMixer>(state)->NonDelegatingUnknown());
}

// ---- VirtualCameras

VirtualCameras::VirtualCameras(std::vector<CameraSettings> cameras) : cameras_(std::move(cameras)) {
  // Builds states_ in the order of cameras_, which DeviceEnumerator relies on. Each state lives
  // behind a unique_ptr, so references to it stay valid while the vector grows. Controls and TV
  // format are copied as starting values, which leaves the settings untouched by later changes.
  for (const CameraSettings& camera : cameras_) {
    states_.push_back(std::make_unique<CameraState>());
    CameraState& state = *states_.back();
    state.controls_ = camera.controls;
    state.tvFormat_ = camera.tvFormat;
  }
  // The system's own enumerator, made before the stand-in takes its place; the registration
  // keeps the thread in COM from then on.
  ComPtr<ICreateDevEnum> system;
  {
    ComApartment apartment;
    system.Create(CLSID_SystemDeviceEnum);
    // The lambda keeps its own reference to the system's enumerator. It also captures `this`, as
    // do the registrations below, so the object must stay at its address while the classes are
    // registered.
    classes_.emplace_back(CLSID_SystemDeviceEnum, [this, system] {
      return MakeDeviceEnumerator(cameras_, states_, system);
    });
  }
  classes_.emplace_back(CLSID_MjpegDec, [this] { return MakeMjpegDecompressor(mjpegDecoder); });
  classes_.emplace_back(CLSID_DVVideoCodec, [this] { return MakeDvDecoder(dvDecoder); });
  classes_.emplace_back(CLSID_OverlayMixer, [this] { return MakeOverlayMixer(overlayMixer); });
}

VirtualCameras::~VirtualCameras() = default;

// True while a counted filter, camera thread or decoder remains. Monikers, property bags and
// device enumerators are not counted, so one of those left over does not show here.
bool VirtualCameras::AnythingAlive() const {
  for (const auto& state : states_) {
    if (state->filtersAlive > 0 || state->threadsRunning > 0) return true;
  }
  return mjpegDecoder.alive > 0 || dvDecoder.alive > 0 || overlayMixer.alive > 0;
}

// Adds the five picture controls with default values and leaves everything else in CameraSettings
// at its defaults.
CameraSettings UsbCamera(std::vector<CameraFormat> formats) {
  CameraSettings settings;
  settings.formats = std::move(formats);
  for (const long property : {VideoProcAmp_Brightness, VideoProcAmp_Contrast, VideoProcAmp_Hue,
                              VideoProcAmp_Saturation, VideoProcAmp_Gamma}) {
    settings.controls[property] = CameraControl{};
  }
  return settings;
}
