/*
 * Plays a DirectShow capture device in software: CameraSettings decides how it behaves, and
 * CameraState records what was done to it. Its output pins share one current format, set through
 * IAMStreamConfig. Starting renders the pictures of the connected pins; running starts one thread
 * that pushes them downstream at the frame rate, or one per step, until the filter stops.
 * `formatLock_` guards the format and `state.lock_` guards the records that tests read from their
 * own threads. The filter keeps a reference to the state, which must outlive it.
 */
#include "tests/support/virtual_camera.h"

#include <dvdmedia.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "frame/base/lock.h"
#include "platform/aggregatable_object.h"
#include "platform/directshow/filter.h"
#include "platform/directshow/graph.h"
#include "platform/directshow/input_pin.h"
#include "platform/directshow/output_pin.h"
#include "platform/owned.h"
#include "tests/support/camera_filters.h"
#include "tests/support/camera_pictures.h"
#include "tests/support/guarded_buffer.h"

using DirectShow::MediaType;
using YBASELIB::YAutoLock;

namespace {

// Distinct pictures that the camera cycles through.
constexpr int kPictureCycle = 6;
constexpr long kCameraBuffers = 4;
constexpr uint8_t kPaddingByte = 0xA5;

// {5C2CD55A-92AD-4999-8666-912BD3E70001}, the camera's own.
constexpr CLSID kCameraClassId = {
    0x5c2cd55a, 0x92ad, 0x4999, {0x86, 0x66, 0x91, 0x2b, 0xd3, 0xe7, 0x00, 0x01}};

BITMAPINFOHEADER HeaderOf(const CameraFormat& format) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = format.width;
  header.biHeight = format.height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(format.bitCount);
  header.biCompression = format.compression;
  // Filled in last, because CameraPictureSize works from the fields set above. A size given in the
  // settings wins, even if it differs from the computed one.
  header.biSizeImage = format.imageSize ? format.imageSize : CameraPictureSize(header);
  return header;
}

MediaType TypeOf(const CameraFormat& format) {
  const BITMAPINFOHEADER header = HeaderOf(format);
  // A format without `videoInfo` is described by a VIDEOINFOHEADER2. CapabilityFor passes over
  // such formats, so the pin lists them but does not accept them.
  if (format.videoInfo) return MediaType::Video(CameraSubtype(header), header, format.frameTime);
  VIDEOINFOHEADER2 info = {};
  info.AvgTimePerFrame = format.frameTime;
  info.bmiHeader = header;
  MediaType type(MEDIATYPE_Video, CameraSubtype(header), FORMAT_VideoInfo2);
  type.lSampleSize = header.biSizeImage;
  type.SetFormat(&info, sizeof(info));
  return type;
}

// The capability that `type` asks for; the subtype does not matter.
std::optional<size_t> CapabilityFor(const std::vector<CameraFormat>& formats,
                                    const AM_MEDIA_TYPE& type) {
  const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(type);
  if (!info || type.majortype != MEDIATYPE_Video) return std::nullopt;
  const BITMAPINFOHEADER& asked = info->bmiHeader;
  // The first match wins. Frame time and image size are not compared, so of two formats that
  // differ only in those the earlier is found. Heights are compared with their sign: -480 does not
  // match 480.
  for (size_t i = 0; i < formats.size(); ++i) {
    const CameraFormat& format = formats[i];
    if (format.videoInfo && format.width == asked.biWidth && format.height == asked.biHeight &&
        format.bitCount == asked.biBitCount && format.compression == asked.biCompression) {
      return i;
    }
  }
  return std::nullopt;
}

HRESULT PinCategory(const GUID& category, REFGUID set, DWORD id, void* data, DWORD size,
                    DWORD* returned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  // Reported before `data` is looked at, so that a caller can pass a null buffer to ask for the
  // size alone. With both pointers null there is nothing to answer, and the call fails.
  if (returned) *returned = sizeof(GUID);
  if (!data) return returned ? S_OK : E_POINTER;
  if (size < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = category;
  return S_OK;
}

class CameraFilterImpl;

// Answers the pin category, as kernel-streaming pins do.
template <typename Base>
class CategorizedPin : public WithInterfaces<Base, IKsPropertySet> {
 public:
  CategorizedPin(DirectShow::Filter& filter, std::wstring name, const GUID& category)
      : WithInterfaces<Base, IKsPropertySet>(filter, std::move(name)), category_(category) {}

  HRESULT STDMETHODCALLTYPE Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override {
    return E_PROP_ID_UNSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size,
                                DWORD* returned) override {
    return PinCategory(category_, set, id, data, size, returned);
  }
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override {
    if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (support) *support = KSPROPERTY_SUPPORT_GET;
    return S_OK;
  }

 protected:
  // Each level answers for the interfaces it adds and passes the rest to its base, so a derived
  // pin must call this one for the category to stay reachable.
  void* FindInterface(REFIID iid) override {
    return iid == IID_IKsPropertySet ? static_cast<IKsPropertySet*>(this)
                                     : Base::FindInterface(iid);
  }

 private:
  const GUID category_;
};

// The analog video that arrives from the crossbars; nothing is ever pushed into it.
class AnalogInputPin : public CategorizedPin<DirectShow::InputPin> {
 public:
  explicit AnalogInputPin(DirectShow::Filter& filter)
      : CategorizedPin(filter, L"Analog Video In", PIN_CATEGORY_ANALOGVIDEOIN) {}

  // S_FALSE is the refusal here, so callers must compare with S_OK; SUCCEEDED would take both
  // answers as a yes.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_AnalogVideo ? S_OK : S_FALSE;
  }

 protected:
  HRESULT OnSample(IMediaSample*) override { return S_OK; }
};

// Keeps no format of its own but asks the filter, so that a format set on one output pin also
// holds for the other. The filter contains its pins, which keeps `camera_` valid for as long as
// the pin exists.
class CameraPin : public WithInterfaces<CategorizedPin<DirectShow::OutputPin>, IAMStreamConfig> {
 public:
  CameraPin(CameraFilterImpl& camera, std::wstring name, const GUID& category);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT GetMediaType(int position, MediaType* type) override;

  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** type) override;
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;

  // On the streaming thread.
  void Push(int frame, REFERENCE_TIME start, REFERENCE_TIME duration);
  // Push reads `pictures_` without a lock, so this must not run while the streaming thread does.
  void PreparePictures();
  REFERENCE_TIME FrameTime() const;
  // Frame `frame` of the test picture in the pin's format, padded to its image size.
  std::vector<uint8_t> Picture(int frame) const;

 protected:
  void* FindInterface(REFIID iid) override;
  // Several buffers, as capture drivers ask: a filter downstream may hold one sample while it
  // takes another from the same allocator (a tee that copies each frame does).
  ALLOCATOR_PROPERTIES BufferNeeds() override {
    ALLOCATOR_PROPERTIES needs = OutputPin::BufferNeeds();
    needs.cBuffers = kCameraBuffers;
    return needs;
  }
  HRESULT OnConnect() override;
  void OnDisconnect() override;

 private:
  CameraFilterImpl& camera_;
  std::vector<std::vector<uint8_t>> pictures_;
};

// Owns the pins, the shared format and the streaming thread. The thread holds a reference to the
// filter from its start until StopStreaming has joined it, so the filter cannot be destroyed under
// a running thread.
class CameraFilterImpl
    : public WithInterfaces<DirectShow::Filter, IAMVideoProcAmp, IAMAnalogVideoDecoder> {
 public:
  CameraFilterImpl(const CameraSettings& cameraSettings, CameraState& cameraState)
      : WithInterfaces(kCameraClassId), settings(cameraSettings), state(cameraState) {
    ++state.filtersAlive;
    if (settings.analogInput) analogInput_.emplace(*this);
    capture_.emplace(*this, L"Capture", PIN_CATEGORY_CAPTURE);
    if (settings.previewPin) preview_.emplace(*this, L"Preview", PIN_CATEGORY_PREVIEW);
  }
  // A reference that someone forgot to release keeps the count above zero, where a test can see
  // it.
  ~CameraFilterImpl() override { --state.filtersAlive; }

  // A device that fails to start refuses to leave the stopped state, where it would claim its
  // hardware.
  HRESULT STDMETHODCALLTYPE Pause() override {
    // A negative `runsAllowed` sets no limit. With 1, the first start passes and its Run raises
    // `runs` to 1; after a stop, the next Pause is refused. Pausing a camera that is already
    // running is not refused.
    const bool refused = settings.failRun || state.refusesRuns ||
                         (settings.runsAllowed >= 0 && state.runs >= settings.runsAllowed);
    if (State() == State_Stopped && refused) return E_FAIL;
    return Filter::Pause();
  }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override {
    const HRESULT result = Filter::Run(start);
    if (SUCCEEDED(result)) ++state.runs;
    return result;
  }
  // A live source has nothing to show while paused.
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* filterState) override {
    const HRESULT result = Filter::GetState(timeoutMs, filterState);
    // Tells the graph not to wait for a first frame. Only a completed change to paused is
    // translated; pending and failed results pass through as they are.
    return result == S_OK && *filterState == State_Paused ? VFW_S_CANT_CUE : result;
  }
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;

  // ---- IAMVideoProcAmp
  HRESULT STDMETHODCALLTYPE GetRange(long property, long* minimum, long* maximum, long* step,
                                     long* defaultValue, long* flags) override;
  HRESULT STDMETHODCALLTYPE Set(long property, long value, long flags) override;
  HRESULT STDMETHODCALLTYPE Get(long property, long* value, long* flags) override;

  // ---- IAMAnalogVideoDecoder
  HRESULT STDMETHODCALLTYPE get_AvailableTVFormats(long* formats) override {
    if (!formats) return E_POINTER;
    *formats = settings.acceptedStandards;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TVFormat(long format) override;
  HRESULT STDMETHODCALLTYPE get_TVFormat(long* format) override {
    if (!format) return E_POINTER;
    YAutoLock guard(&state.lock_);
    *format = state.tvFormat_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HorizontalLocked(long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_VCRHorizontalLocking(long) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_VCRHorizontalLocking(long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NumberOfLines(long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_OutputEnable(long) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_OutputEnable(long*) override { return E_NOTIMPL; }

  // The current format, which both output pins share.
  MediaType CurrentType() {
    // Hands out a copy made under the lock, so the caller can go on reading it while another
    // thread sets a new format.
    YAutoLock guard(&formatLock_);
    return current_;
  }
  // `current_` holds the first format from the beginning, so this flag is what tells a chosen
  // format from the default.
  bool FormatWasSet() {
    YAutoLock guard(&formatLock_);
    return formatSet_;
  }
  HRESULT SetCurrentType(const AM_MEDIA_TYPE& type, size_t capability);

  const CameraSettings settings;
  CameraState& state;

 protected:
  void* FindInterface(REFIID iid) override {
    // An interface that the settings switch off is not found, so the camera looks like a device
    // that lacks it, although the class implements it.
    if (iid == IID_IAMVideoProcAmp && settings.procAmp) return static_cast<IAMVideoProcAmp*>(this);
    if (iid == IID_IAMAnalogVideoDecoder && settings.analogDecoder) {
      return static_cast<IAMAnalogVideoDecoder*>(this);
    }
    return Filter::FindInterface(iid);
  }

  HRESULT OnStart() override;
  void OnRun() override { StartStreaming(); }
  // A live source delivers only while running. Its thread is not joined here: the graph pauses the
  // renderers first, and a paused renderer holds the frame that was already on its way, and with it
  // this thread, until the graph runs or stops it. Stopping comes after the renderers have stopped
  // and the allocators are decommitted, so the thread can end then.
  void OnStop() override { StopStreaming(); }

 private:
  void StartStreaming();
  void StopStreaming();
  void Stream();
  static DWORD WINAPI StreamThread(void* self) {
    static_cast<CameraFilterImpl*>(self)->Stream();
    return 0;
  }
  std::vector<CameraPin*> ConnectedOutputs();
  void ConnectCrossbars(IFilterGraph* graph);
  void DisconnectAll();

  std::optional<AnalogInputPin> analogInput_;
  std::optional<CameraPin> capture_;
  std::optional<CameraPin> preview_;

  YBASELIB::YLock formatLock_;
  // The initialiser reads `settings`, which is therefore declared further up: members are
  // initialised in the order of their declaration.
  MediaType current_ = settings.formats.empty() ? MediaType() : TypeOf(settings.formats.front());
  bool formatSet_ = false;

  // Manual reset: once set it stays set, so the thread sees the request at whichever wait it
  // reaches next. StartStreaming has to clear it again.
  OwnedHandle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OwnedHandle thread_;
};

CameraPin::CameraPin(CameraFilterImpl& camera, std::wstring name, const GUID& category)
    : WithInterfaces(camera, std::move(name), category), camera_(camera) {}

void* CameraPin::FindInterface(REFIID iid) {
  if (iid == IID_IAMStreamConfig && camera_.settings.streamConfig) {
    return static_cast<IAMStreamConfig*>(this);
  }
  return CategorizedPin::FindInterface(iid);
}

HRESULT CameraPin::GetMediaType(int position, MediaType* type) {
  if (position < 0) return E_INVALIDARG;
  // Once a format is set, it is the only one; before, the first is the current one.
  if (camera_.FormatWasSet() || camera_.settings.formats.empty()) {
    // With three formats and none set, positions 0 to 2 give a type each and 3 ends the list.
    // After a format is set, position 1 already ends it.
    if (position > 0 || camera_.settings.formats.empty()) return VFW_S_NO_MORE_ITEMS;
    return type->Set(camera_.CurrentType());
  }
  const auto index = static_cast<size_t>(position);
  if (index >= camera_.settings.formats.size()) return VFW_S_NO_MORE_ITEMS;
  return type->Set(TypeOf(camera_.settings.formats[index]));
}

HRESULT CameraPin::CheckMediaType(const AM_MEDIA_TYPE& type) {
  if (camera_.FormatWasSet()) {
    return DirectShow::Matches(type, camera_.CurrentType()) ? S_OK : S_FALSE;
  }
  // CapabilityFor ignores the subtype, so it is compared here: a type with the right size and
  // compression but a foreign subtype is refused.
  const std::optional<size_t> capability = CapabilityFor(camera_.settings.formats, type);
  return capability && type.subtype == TypeOf(camera_.settings.formats[*capability]).subtype
             ? S_OK
             : S_FALSE;
}

HRESULT CameraPin::SetFormat(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  const std::optional<size_t> capability = CapabilityFor(camera_.settings.formats, *type);
  // An unsuitable type is reported as invalid even on a connected pin, because the connection is
  // checked last. Nothing is recorded for a refused request.
  if (!capability || camera_.settings.formats[*capability].refused) return VFW_E_INVALIDMEDIATYPE;
  if (camera_.settings.formats[*capability].faults) WriteToNoAccessPage();
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  return camera_.SetCurrentType(*type, *capability);
}

HRESULT CameraPin::GetFormat(AM_MEDIA_TYPE** type) {
  // The caller receives an allocated type and has to free it, as usual for IAMStreamConfig.
  if (!type) return E_POINTER;
  *type = camera_.settings.formats.empty() ? nullptr : DirectShow::NewType(camera_.CurrentType());
  return *type ? S_OK : E_FAIL;
}

HRESULT CameraPin::GetNumberOfCapabilities(int* count, int* size) {
  // The size comes from the settings and need not be that of VIDEO_STREAM_CONFIG_CAPS, yet
  // GetStreamCaps writes that whole structure. Its caller must provide room for it.
  if (!count || !size) return E_POINTER;
  *count = static_cast<int>(camera_.settings.formats.size());
  *size = camera_.settings.capabilitySize;
  return S_OK;
}

HRESULT CameraPin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) {
  if (!type || !caps) return E_POINTER;
  // S_FALSE marks the end of the list, so a caller that counts upwards can stop there without
  // treating it as an error.
  if (index < 0 || static_cast<size_t>(index) >= camera_.settings.formats.size()) return S_FALSE;
  const CameraFormat& format = camera_.settings.formats[static_cast<size_t>(index)];
  *type = DirectShow::NewType(TypeOf(format));
  if (!*type) return E_OUTOFMEMORY;
  VIDEO_STREAM_CONFIG_CAPS capability = {};
  capability.guid = format.videoInfo ? FORMAT_VideoInfo : FORMAT_VideoInfo2;
  // Equal smallest and largest sizes say that the camera does not scale. A negative height only
  // marks a top-down picture, so the extent drops the sign: -480 becomes 480.
  capability.InputSize = capability.MinOutputSize =
      capability.MaxOutputSize = {format.width, std::abs(format.height)};
  capability.MinFrameInterval = capability.MaxFrameInterval = format.frameTime;
  *reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(caps) = capability;
  return S_OK;
}

HRESULT CameraPin::OnConnect() {
  const HRESULT result = OutputPin::OnConnect();
  PIN_INFO peer = {};
  // QueryPinInfo hands over a reference to the filter, which is released below. The peer is asked
  // for its class before the lock is taken, so no foreign code runs while it is held. If the peer
  // gives no class, GUID_NULL is stored.
  if (SUCCEEDED(result) && SUCCEEDED(Peer()->QueryPinInfo(&peer)) && peer.pFilter) {
    CLSID peerClass = GUID_NULL;
    peer.pFilter->GetClassID(&peerClass);
    peer.pFilter->Release();
    YAutoLock guard(&camera_.state.lock_);
    camera_.state.peers_[Name()] = peerClass;
  }
  return result;
}

void CameraPin::OnDisconnect() {
  OutputPin::OnDisconnect();
  YAutoLock guard(&camera_.state.lock_);
  // PeerOf answers GUID_NULL for this pin from here on.
  camera_.state.peers_.erase(Name());
}

REFERENCE_TIME CameraPin::FrameTime() const {
  const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(Type());
  // The unit is 100 ns, so the fallback is 33.3 ms, about 30 frames per second. It also covers a
  // type with a frame time of zero, which would otherwise leave the streaming thread no pause
  // between frames.
  return info && info->AvgTimePerFrame > 0 ? info->AvgTimePerFrame : 333'333;
}

void CameraPin::PreparePictures() {
  // Old pictures go first: if the type has no video header the list stays empty, and Push then
  // delivers nothing.
  pictures_.clear();
  const MediaType type = Type();
  const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(type);
  if (!info) return;
  // Rendering ahead leaves the streaming thread just a copy for each frame. With six pictures,
  // frame 7 shows picture 1 again.
  for (int frame = 0; frame < kPictureCycle; ++frame) pictures_.push_back(Picture(frame));
}

std::vector<uint8_t> CameraPin::Picture(int frame) const {
  // `info` points into this copy, so it has to live until the end of the method.
  const MediaType type = Type();
  const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(type);
  if (!info) return {};
  std::vector<uint8_t> picture = CameraPicture(info->bmiHeader, frame, camera_.settings.flaws);
  // Padding that a decoder would ignore, where the capability has it.
  const std::optional<size_t> capability = CapabilityFor(camera_.settings.formats, type);
  const bool pads = !capability || camera_.settings.formats[*capability].padsFrames;
  // A picture of 20000 bytes in a format of 60000 gets 40000 padding bytes. A type that matches no
  // capability is padded too. A picture longer than the image size is not cut.
  if (pads && !picture.empty() && picture.size() < info->bmiHeader.biSizeImage) {
    picture.resize(info->bmiHeader.biSizeImage, kPaddingByte);
  }
  return picture;
}

void CameraPin::Push(int frame, REFERENCE_TIME start, REFERENCE_TIME duration) {
  if (pictures_.empty()) return;
  const ComPtr<IMediaSample> sample = GetSample();
  // Without a buffer, as when the allocator has been decommitted for a stop, the frame is dropped
  // and the thread goes on to see the stop event.
  if (!sample) return;
  std::vector<uint8_t> fresh;
  // A stepped camera draws the picture for the exact frame number, so a test can tell frame 7 from
  // frame 1.
  if (camera_.settings.stepped) fresh = Picture(frame);
  const std::vector<uint8_t>& picture =
      camera_.settings.stepped ? fresh : pictures_[static_cast<size_t>(frame) % pictures_.size()];
  BYTE* data = nullptr;
  // A buffer too small for the picture drops the whole frame; part of one is never delivered. The
  // sample goes back to its allocator when `sample` is destroyed.
  if (FAILED(sample->GetPointer(&data)) ||
      static_cast<size_t>(sample->GetSize()) < picture.size()) {
    return;
  }
  std::copy(picture.begin(), picture.end(), data);
  // The buffer can be larger than the picture, so the receiver needs the true length. Compressed
  // pictures differ in length from frame to frame unless they are padded.
  sample->SetActualDataLength(static_cast<long>(picture.size()));
  REFERENCE_TIME end = start + duration;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  Deliver(sample.Get());
}

HRESULT CameraFilterImpl::SetCurrentType(const AM_MEDIA_TYPE& type, size_t capability) {
  // Built from the camera's own capability; the frame time is all that is taken from the caller. A
  // format of 333'333 asked for with 666'666 runs at 15 frames per second. `asked` is not null,
  // because SetFormat has already matched the same type through CapabilityFor.
  MediaType taken = TypeOf(settings.formats[capability]);
  if (const VIDEOINFOHEADER* asked = DirectShow::VideoInfoOf(type); asked->AvgTimePerFrame > 0) {
    DirectShow::VideoInfoOf(taken)->AvgTimePerFrame = asked->AvgTimePerFrame;
  }
  {
    // The scope ends before `state.lock_` is taken. The two locks are not held together, so no
    // order between them has to be kept.
    YAutoLock guard(&formatLock_);
    current_ = taken;
    formatSet_ = true;
  }
  YAutoLock guard(&state.lock_);
  state.haveFormat_ = true;
  state.current_ = DirectShow::VideoInfoOf(taken)->bmiHeader;
  // Setting the same format twice adds two entries, so the list shows how often it was set as well
  // as what was set.
  state.formatsSet_.push_back(state.current_);
  return S_OK;
}

HRESULT CameraFilterImpl::GetRange(long property, long* minimum, long* maximum, long* step,
                                   long* defaultValue, long* flags) {
  if (!minimum || !maximum || !step || !defaultValue || !flags) return E_POINTER;
  YAutoLock guard(&state.lock_);
  const auto control = state.controls_.find(property);
  if (control == state.controls_.end()) return E_PROP_ID_UNSUPPORTED;
  // A control can be made to fail here with a code of its own while Set and Get still work on it.
  // The output values are left untouched then.
  if (control->second.rangeResult != S_OK) return control->second.rangeResult;
  *minimum = control->second.minimum;
  *maximum = control->second.maximum;
  *step = control->second.step;
  *defaultValue = control->second.defaultValue;
  *flags = VideoProcAmp_Flags_Auto | VideoProcAmp_Flags_Manual;
  return S_OK;
}

HRESULT CameraFilterImpl::Set(long property, long value, long flags) {
  YAutoLock guard(&state.lock_);
  // Recorded before the checks, so ControlsSet also lists attempts that are refused.
  state.controlsSet_.push_back({property, value, flags});
  const auto control = state.controls_.find(property);
  if (control == state.controls_.end()) return E_PROP_ID_UNSUPPORTED;
  // Both ends belong to the range: with 0 to 255, 255 is taken and 256 is refused. The step is not
  // checked, and a refused value leaves the old one in place.
  if (value < control->second.minimum || value > control->second.maximum) return E_INVALIDARG;
  control->second.value = value;
  return S_OK;
}

HRESULT CameraFilterImpl::Get(long property, long* value, long* flags) {
  if (!value || !flags) return E_POINTER;
  YAutoLock guard(&state.lock_);
  const auto control = state.controls_.find(property);
  if (control == state.controls_.end()) return E_PROP_ID_UNSUPPORTED;
  *value = control->second.value;
  *flags = VideoProcAmp_Flags_Manual;
  return S_OK;
}

HRESULT CameraFilterImpl::put_TVFormat(long format) {
  {
    // The lock has a scope of its own, so it is already released if the next line faults. The
    // offer is recorded in that case too.
    YAutoLock guard(&state.lock_);
    state.tvFormats_.push_back(format);
  }
  if (settings.faultOnTvFormat) WriteToNoAccessPage();
  // Standards are bits of a mask: with 0x11 accepted, 0x10 passes and 0x20 fails. After a failure
  // `tvFormat_` keeps its earlier value.
  if (!(format & settings.acceptedStandards)) return E_FAIL;
  YAutoLock guard(&state.lock_);
  state.tvFormat_ = format;
  return S_OK;
}

HRESULT CameraFilterImpl::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  // On leaving, the pins are disconnected while the filter still belongs to the graph. On joining,
  // the crossbars wait until the base class has taken the graph in, since they are connected
  // through it.
  if (!graph) DisconnectAll();
  const HRESULT result = Filter::JoinFilterGraph(graph, name);
  if (graph && analogInput_) ConnectCrossbars(graph);
  return result;
}

// As a capture card's graph looks once the crossbars in front of it have been found.
void CameraFilterImpl::ConnectCrossbars(IFilterGraph* graph) {
  std::vector<ComPtr<IBaseFilter>> crossbars;
  // All crossbars are created before any is connected, because `feeds` may name one that comes
  // later in the list.
  for (size_t i = 0; i < settings.crossbars.size(); ++i) {
    crossbars.push_back(MakeCameraCrossbar(settings, static_cast<int>(i), state));
    const std::wstring name = L"Crossbar " + std::to_wstring(i);
    graph->AddFilter(crossbars.back().Get(), name.c_str());
  }
  for (size_t i = 0; i < settings.crossbars.size(); ++i) {
    const CrossbarSettings& crossbar = settings.crossbars[i];
    ComPtr<IPin> output;
    DirectShow::GetPin(crossbars[i].Get(), PINDIR_OUTPUT, 0, output.Put());
    IPin* input = nullptr;
    // A negative `feeds` means the camera's own input, which goes to the first crossbar that
    // connects to it. With feeds of -1 and 0, crossbar 0 leads into the camera and crossbar 1 into
    // input `feedsInput` of crossbar 0.
    if (crossbar.feeds < 0) {
      if (analogInput_->IsConnected()) continue;
      input = &*analogInput_;
    } else {
      input = DirectShow::GetInPin(crossbars.at(static_cast<size_t>(crossbar.feeds)).Get(),
                                   crossbar.feedsInput);
    }
    if (output && input) graph->ConnectDirect(output.Get(), input, nullptr);
  }
}

// Breaks the cycles of references that connections make.
void CameraFilterImpl::DisconnectAll() {
  for (DirectShow::Pin* pin : std::initializer_list<DirectShow::Pin*>{
           analogInput_ ? &*analogInput_ : nullptr, capture_ ? &*capture_ : nullptr,
           preview_ ? &*preview_ : nullptr}) {
    if (!pin || !pin->IsConnected()) continue;
    // Disconnecting works on one end at a time, so both are told. The peer comes first, while this
    // pin still knows it.
    if (IPin* peer = pin->Peer()) peer->Disconnect();
    pin->Disconnect();
  }
}

HRESULT CameraFilterImpl::OnStart() {
  for (CameraPin* pin : ConnectedOutputs()) pin->PreparePictures();
  return S_OK;
}

std::vector<CameraPin*> CameraFilterImpl::ConnectedOutputs() {
  std::vector<CameraPin*> pins;
  // Capture comes before preview, so its frame time sets the pace in Stream when both are
  // connected.
  for (std::optional<CameraPin>* pin : {&capture_, &preview_}) {
    if (*pin && (*pin)->IsConnected()) pins.push_back(&**pin);
  }
  return pins;
}

void CameraFilterImpl::StartStreaming() {
  // Pausing leaves the thread alive, so running again finds it here and no second one is started.
  if (thread_) return;
  // Must come before the thread is created: an event still set from the last stop would end it at
  // its first wait.
  ResetEvent(stop_.get());
  AddRef();  // The thread's, given back when it is joined.
  thread_.reset(CreateThread(nullptr, 0, &CameraFilterImpl::StreamThread, this, 0, nullptr));
  if (!thread_) Release();
}

void CameraFilterImpl::StopStreaming() {
  if (!thread_) return;
  SetEvent(stop_.get());
  // Must not be called on the streaming thread, which would wait for itself. The reference is
  // given back last, because that may destroy the filter.
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  Release();
}

void CameraFilterImpl::Stream() {
  ++state.threadsRunning;
  // Read once, so an output connected later gets no frames until the thread is started again.
  const std::vector<CameraPin*> outputs = ConnectedOutputs();
  const REFERENCE_TIME frameTime = outputs.empty() ? 333'333 : outputs.front()->FrameTime();
  const ULONGLONG startMs = GetTickCount64();
  for (int frame = 0;; ++frame) {
    if (settings.stepped) {
      const HANDLE events[] = {stop_.get(), state.Steps()};
      // The stop event comes first in the array, so it wins when both are signalled. Anything but
      // a step, a failed wait included, ends the thread.
      if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
    } else {
      // Counted from the start and not from the previous frame, so delays do not add up. Frame 3
      // at 333'333 is due after 999'999 / 10'000 = 99 ms. A late frame waits 0 ms but still checks
      // the stop event.
      const ULONGLONG dueMs = startMs + static_cast<ULONGLONG>(frame * frameTime / 10'000);
      const ULONGLONG nowMs = GetTickCount64();
      const DWORD waitMs = dueMs > nowMs ? static_cast<DWORD>(dueMs - nowMs) : 0;
      if (WaitForSingleObject(stop_.get(), waitMs) != WAIT_TIMEOUT) break;
    }
    // The frame number still advances, so after a pause the picture has moved on as with a live
    // scene.
    if (State() != State_Running) continue;  // A paused camera drops its frames.
    // Without a stream time the nominal time of the frame is used: 3 * 333'333 for frame 3.
    const REFERENCE_TIME start = StreamTime().value_or(frame * frameTime);
    for (CameraPin* pin : outputs) pin->Push(frame, start, frameTime);
    // Counts rounds and not samples: two connected pins add one, and a frame that Push dropped
    // counts as well.
    ++state.framesDelivered;
  }
  --state.threadsRunning;
}

}  // namespace

ComPtr<IBaseFilter> MakeCameraFilter(const CameraSettings& settings, CameraState& state) {
  return MakeCom<CameraFilterImpl>(settings, state);
}

GUID CameraSubtype(const BITMAPINFOHEADER& header) {
  // Only uncompressed RGB needs the bit count; with BI_RGB, 16 bits mean five for each colour.
  // Depths not listed below are reported as 24-bit RGB.
  if (header.biCompression != BI_RGB) return DirectShow::SubtypeOf(header.biCompression);
  switch (header.biBitCount) {
    case 16:
      return MEDIASUBTYPE_RGB555;
    case 32:
      return MEDIASUBTYPE_RGB32;
    default:
      return MEDIASUBTYPE_RGB24;
  }
}

BITMAPINFOHEADER CameraState::CurrentFormat() {
  YAutoLock guard(&lock_);
  // An all-zero header means that no format has been set, even though the camera has a default.
  return haveFormat_ ? current_ : BITMAPINFOHEADER{};
}

std::vector<BITMAPINFOHEADER> CameraState::FormatsSet() {
  YAutoLock guard(&lock_);
  // Returned by value, like the other lists, so a test can walk through it while the filter adds
  // entries.
  return formatsSet_;
}

std::vector<long> CameraState::TvFormatsOffered() {
  YAutoLock guard(&lock_);
  return tvFormats_;
}

std::vector<CameraState::ControlSet> CameraState::ControlsSet() {
  YAutoLock guard(&lock_);
  return controlsSet_;
}

std::vector<CameraState::Route> CameraState::Routes() {
  YAutoLock guard(&lock_);
  return routes_;
}

long CameraState::RoutedInput(int crossbar, long output) {
  YAutoLock guard(&lock_);
  // Routes are looked up by crossbar and output together, since each crossbar numbers its own
  // outputs. -1 means that no route is recorded.
  const auto found = routed_.find({crossbar, output});
  return found == routed_.end() ? -1 : found->second;
}

CLSID CameraState::PeerOf(const std::wstring& pin) {
  YAutoLock guard(&lock_);
  const auto found = peers_.find(pin);
  return found == peers_.end() ? GUID_NULL : found->second;
}

long CameraState::ControlValue(long property) {
  YAutoLock guard(&lock_);
  const auto found = controls_.find(property);
  // An unknown control also reads as 0, so this cannot tell a missing control from one set to 0.
  return found == controls_.end() ? 0 : found->second.value;
}
