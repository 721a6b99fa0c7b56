// Building the capture graph: the decoder that the device needs, the connection to the grabber
// and the format that the sink will get.
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/directshow/graph.h"
#include "platform/directshow/media_type.h"
#include "video/capture/ds_capture.h"
#include "video/capture/video_render_capture.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using DirectShow::MediaType;

// Room for a GUID in braces, with some to spare.
constexpr int kGuidTextLength = 128;

struct GuidText {
  explicit GuidText(REFGUID guid) { StringFromGUID2(guid, text, kGuidTextLength); }
  wchar_t text[kGuidTextLength] = L"";
};

int FrameRateOf(const VIDEOINFOHEADER& info) {
  return info.AvgTimePerFrame > 0
             ? static_cast<int>(DirectShow::kUnitsPerSecond / info.AvgTimePerFrame)
             : 0;
}

// The type that the renderer filter is asked to take: video of that size, 0 for any.
MediaType RendererRequest(int width, int height) {
  MediaType type(MEDIATYPE_Video, GUID_NULL, FORMAT_VideoInfo);
  VIDEOINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  type.SetFormat(&info, sizeof(info));
  return type;
}

// The size of a frame of the header. RGB rows are padded to 4 bytes.
DWORD ExpectedImageSize(const BITMAPINFOHEADER& header) {
  const int64_t height = std::llabs(header.biHeight);
  if (IsRgb(header.biCompression)) {
    return static_cast<DWORD>(PaddedRowBytes(header.biWidth, header.biBitCount) * height);
  }
  return static_cast<DWORD>(int64_t{header.biBitCount} * header.biWidth * height / 8);
}

// The bitmap header that the sink is told of, from the connected type.
BITMAPINFOHEADER ConnectedHeader(const AM_MEDIA_TYPE& type, const VIDEOINFOHEADER& info,
                                 bool namePlanarYv12) {
  BITMAPINFOHEADER header = info.bmiHeader;
  if (type.subtype == MEDIASUBTYPE_RGB555) header.biCompression = FourCc("RGB5");
  if (namePlanarYv12 && type.subtype == MEDIASUBTYPE_YV12) header.biCompression = FourCc("YV12");
  return header;
}

}  // namespace

const CapturePin CapturePinTable[] = {
    {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, L"Capture Interleaved Pin"},
    {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, L"Capture Video Pin"},
    {&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Interleaved, L"Preview Interleaved Pin"},
    {&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, L"Preview Video Pin"},
};
const int CapturePinCount = static_cast<int>(std::size(CapturePinTable));

int GetDVDisplaySize(int width, int height) {
  if (width >= 640 && height >= 480) return DVRESOLUTION_FULL;
  if (width >= 320 && height >= 240) return DVRESOLUTION_HALF;
  if (width < 176 || height < 144) return DVRESOLUTION_DC;
  return DVRESOLUTION_QUARTER;
}

HRESULT CDSCapture::FindInterface(REFIID iid, void** object, const wchar_t* name) {
  if (!builder_) return E_FAIL;
  if (!name) name = L"";
  HRESULT result = E_FAIL;
  for (int row = 0; row < CapturePinCount; ++row) {
    const CapturePin& pin = CapturePinTable[row];
    result = builder_->FindInterface(pin.category, pin.majorType, capture_.Get(), iid, object);
    if (result == S_OK) {
      VideoLog(L"<CDSCapture::FindInterface>,Succeed to Find %s Interface In Capture Pin: %s!\n",
               name, pin.name);
      return result;
    }
    VideoLog(L"<CDSCapture::FindInterface>,Failed to Find %s Interface In Capture Pin: %s!\n", name,
             pin.name);
  }
  return result;
}

IPin* CDSCapture::GetFilterPin(IBaseFilter* filter, PIN_DIRECTION direction, int n) {
  ComPtr<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(pins.Put())) || !pins || pins->Reset() != S_OK) {
    return nullptr;
  }
  int counted = 0;
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) {
    PIN_INFO info = {};
    if (FAILED(pin->QueryPinInfo(&info))) return nullptr;
    if (info.pFilter) info.pFilter->Release();
    if (info.dir == direction && ++counted == n) return pin.Detach();
  }
  return nullptr;
}

int CDSCapture::IsDVCapture(IBaseFilter* filter) {
  const GUID dv[] = {DirectShow::SubtypeOf(FourCc("dvsd")), DirectShow::SubtypeOf(FourCc("DVSD"))};
  for (const ComPtr<IPin>& pin : DirectShow::Pins(filter, PINDIR_OUTPUT)) {
    for (const MediaType& type : DirectShow::PreferredTypes(pin.Get())) {
      if (type.subtype == dv[0] || type.subtype == dv[1]) return 1;
    }
  }
  return 0;
}

int CDSCapture::SetDVFormat(int width, int height, int) {
  if (!IsDVCapture(capture_.Get())) {
    VideoLog(L"CDSCapture::SetDVFormat() Is Not A DV Capture!\n");
    return 0;
  }
  ComPtr<IBaseFilter> decoder;
  if (FAILED(CoCreateInstance(CLSID_DVVideoCodec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              decoder.PutVoid())) ||
      !decoder) {
    VideoLog(L"CDSCapture::SetDVFormat() Create pDVDecode Filter error !\n");
    return 0;
  }
  if (!graph_ || FAILED(graph_->AddFilter(decoder.Get(), L"DV Video Decode"))) {
    VideoLog(L"CDSCapture::SetDVFormat() Add pDVDecode Filter error !\n");
    return 0;
  }
  const ComPtr<IIPDVDec> display = decoder.As<IIPDVDec>(IID_IIPDVDec);
  if (!display) {
    VideoLog(L"CDSCapture::SetDVFormat() Not Find IPDVDec Interface\n");
    return 0;
  }
  if (FAILED(display->put_IPDisplay(GetDVDisplaySize(width, height)))) {
    VideoLog(L"CDSCapture::SetDVFormat() Set DV Size Error \n");
    return 0;
  }
  const ComPtr<IPin> output = ComPtr<IPin>::Adopt(GetFilterPin(capture_.Get(), PINDIR_OUTPUT, 1));
  const ComPtr<IPin> input = ComPtr<IPin>::Adopt(GetFilterPin(decoder.Get(), PINDIR_INPUT, 1));
  if (!output || !input || FAILED(output->Connect(input.Get(), nullptr))) {
    VideoLog(L"CDSCapture::SetDVFormat() connect pCap->DVDecode error !\n");
    return 0;
  }
  return 1;
}

int CDSCapture::BuildCaptureGraph(const CaptureParams* params) {
  if (FAILED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_ALL, IID_ISampleGrabber,
                              grabber_.PutVoid())) ||
      !grabber_) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Cannot create SampleGrabber\n");
    return 0;
  }
  VIDEOINFOHEADER negotiated = {};
  if (!SetVideoFormat(params->Width, params->Height, params->FrameRate, &negotiated, 1)) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,failed to SetVideoFormat,use default format.\n");
  }
  BuildVideoInput();

  grabberFilter_ = grabber_.As<IBaseFilter>();
  if (!grabberFilter_ || FAILED(graph_->AddFilter(grabberFilter_.Get(), L"Grabber"))) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Could not put sample grabber in graph\n");
    return 0;
  }
  const ComPtr<IPin> grabberInput =
      ComPtr<IPin>::Adopt(GetFilterPin(grabberFilter_.Get(), PINDIR_INPUT, 1));
  if (!grabberInput) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,pPinGrab is null!\n");
    return 0;
  }

  ComPtr<IPin> source = DecoderOutput(negotiated);
  if (!ConnectToGrabber(std::move(source), grabberInput.Get())) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Failed To connect all pins\n");
    return 0;
  }
  return ReadConnectedFormat(params) ? 1 : 0;
}

ComPtr<IPin> CDSCapture::DecoderOutput(const VIDEOINFOHEADER& negotiated) {
  ComPtr<IBaseFilter> decoder;
  if (SUCCEEDED(graph_->FindFilterByName(L"DV Video Decode", decoder.Put())) && decoder) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Use DV Video Decode Filter\n");
  } else if (negotiated.bmiHeader.biCompression == FourCc("MJPG")) {
    decoder.Reset();
    if (SUCCEEDED(CoCreateInstance(CLSID_MjpegDec, nullptr, CLSCTX_ALL, IID_IBaseFilter,
                                   decoder.PutVoid())) &&
        decoder) {
      VideoLog(L"<CDSCapture::BuildCaptureGraph>,create mjpeg decompressor.\n");
      graph_->AddFilter(decoder.Get(), L"MJPEG Decompressor");
      const ComPtr<IPin> output =
          ComPtr<IPin>::Adopt(GetFilterPin(capture_.Get(), PINDIR_OUTPUT, 1));
      const ComPtr<IPin> input = ComPtr<IPin>::Adopt(GetFilterPin(decoder.Get(), PINDIR_INPUT, 1));
      if (!output || !input || FAILED(output->Connect(input.Get(), nullptr))) {
        VideoLog(L"<CDSCapture::BuildCaptureGraph>,failed to connect mjpeg decompressor.\n");
        decoder.Reset();
      }
    }
  } else {
    decoder.Reset();
  }
  if (!decoder) return nullptr;
  ComPtr<IPin> output = ComPtr<IPin>::Adopt(GetFilterPin(decoder.Get(), PINDIR_OUTPUT, 1));
  if (!output) VideoLog(L"<CDSCapture::BuildCaptureGraph>,failed to get interfilter output pin.\n");
  return output;
}

bool CDSCapture::ConnectToGrabber(ComPtr<IPin> source, IPin* grabberInput) {
  bool connected = false;
  for (int row = 0; row < CapturePinCount;) {
    if (!source) {
      const CapturePin& pin = CapturePinTable[row++];
      const HRESULT found = builder_->FindPin(capture_.Get(), PINDIR_OUTPUT, pin.category,
                                              pin.majorType, TRUE, 0, source.Put());
      VideoLog(FAILED(found) || !source
                   ? L"<CDSCapture::BuildCaptureGraph>,Failed to find %s in capture filter!\n"
                   : L"<CDSCapture::BuildCaptureGraph>,Succeed to find %s in capture filter!\n",
               pin.name);
      if (FAILED(found)) source.Reset();
    }
    if (source) {
      connected = SUCCEEDED(source->Connect(grabberInput, nullptr));
      if (connected) break;
      source.Reset();
    }
  }
  return connected;
}

bool CDSCapture::ReadConnectedFormat(const CaptureParams* params) {
  MediaType type;
  const VIDEOINFOHEADER* info = nullptr;
  if (SUCCEEDED(grabber_->GetConnectedMediaType(type.Put()))) info = DirectShow::VideoInfoOf(type);
  // A format block that is missing or too short is refused, not read.
  if (!info) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Could not read the connected media type\n");
    return false;
  }
  if (info->bmiHeader.biWidth != params->Width || info->bmiHeader.biHeight != params->Height) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Video format mismatch video param\n");
  }
  format_ = ConnectedHeader(type, *info, false);
  const GuidText major(type.majortype);
  const GuidText sub(type.subtype);
  VideoLog(
      L"<CDSCapture::BuildCaptureGraph>,Capture format:Major type = %s,Sub Type = %s,Width = "
      L"%d,Height = %d,Bitcount = %d,Compression = %u,Planes = %d,ImageSize = %u,Framerate = "
      L"%d.\n",
      major.text, sub.text, static_cast<int>(format_.biWidth), static_cast<int>(format_.biHeight),
      static_cast<int>(format_.biBitCount), static_cast<unsigned>(format_.biCompression),
      static_cast<int>(format_.biPlanes), static_cast<unsigned>(format_.biSizeImage),
      FrameRateOf(*info));
  // A larger image size is padding that every sample carries, as cameras pad planar frames.
  if (const DWORD expected = ExpectedImageSize(format_); format_.biSizeImage < expected) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph>,Invalid Image Size:%u,Correct Image Size:%u.\n",
             static_cast<unsigned>(format_.biSizeImage), static_cast<unsigned>(expected));
    format_.biSizeImage = expected;
  }
  StartGrabbing();
  return true;
}

void CDSCapture::StartGrabbing() {
  grabber_->SetBufferSamples(FALSE);
  grabber_->SetOneShot(FALSE);
  grabber_->SetCallback(this, DirectShow::kCallBufferCB);
  control_ = graph_.As<IMediaControl>();
}

int CDSCapture::BuildCaptureGraph2(const CaptureParams* params) {
  VideoLog(L"Enter <CDSCapture::BuildCaptureGraph2>.\n");
  VIDEOINFOHEADER negotiated = {};
  SetVideoFormat(params->Width, params->Height, params->FrameRate, &negotiated, 0);
  BuildVideoInput();

  if (!CreateRenderCapture()) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph2>,Failed to create video render capture.\n");
    return 0;
  }
  if (FAILED(graph_->AddFilter(grabberFilter_.Get(), L"Video Render Capture"))) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph2>,Failed to add video render capture filter.\n");
    return 0;
  }
  bool rendered = RenderToRenderCapture(params->Width, params->Height);
  if (!rendered) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph2>,set any capture size.\n");
    rendered = RenderToRenderCapture(0, 0);
  }
  if (!rendered) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph2>,Can't build the graph");
    return 0;
  }

  MediaType type;
  const VIDEOINFOHEADER* info = nullptr;
  if (SUCCEEDED(grabber_->GetConnectedMediaType(type.Put()))) info = DirectShow::VideoInfoOf(type);
  // A format block that is missing or too short is refused, not read.
  if (!info) {
    VideoLog(L"<CDSCapture::BuildCaptureGraph2>,Could not read the connected media type\n");
    return 0;
  }
  format_ = ConnectedHeader(type, *info, true);
  const GuidText major(type.majortype);
  const GuidText sub(type.subtype);
  VideoLog(
      L"<CDSCapture::BuildCaptureGraph2>,Capture format:Major type = %s,Sub Type = %s,Width = "
      L"%d,\t\t\tHeight = %d,Bitcount = %d,Compression = %u,Framerate = %d\n",
      major.text, sub.text, static_cast<int>(format_.biWidth), static_cast<int>(format_.biHeight),
      static_cast<int>(format_.biBitCount), static_cast<unsigned>(format_.biCompression),
      FrameRateOf(*info));
  StartGrabbing();
  return 1;
}

bool CDSCapture::CreateRenderCapture() {
  HRESULT created = S_OK;
  ComPtr<CVideoRenderCapture> renderer;
  try {
    renderer = ComPtr<CVideoRenderCapture>::Adopt(
        new CVideoRenderCapture(L"Video Render Capture", nullptr, &created));
  } catch (const std::bad_alloc&) {
    created = E_OUTOFMEMORY;
  }
  grabberFilter_ = SUCCEEDED(created) ? renderer.As<IBaseFilter>() : nullptr;
  grabber_ = grabberFilter_ ? renderer.As<ISampleGrabber>() : nullptr;
  if (!grabber_) {
    grabberFilter_.Reset();
    renderCapture_ = nullptr;
    return false;
  }
  // grabberFilter_ keeps it alive.
  renderCapture_ = renderer.Get();
  return true;
}

bool CDSCapture::RenderToRenderCapture(int width, int height) {
  const MediaType request = RendererRequest(width, height);
  if (FAILED(grabber_->SetMediaType(&request))) return false;
  for (int row = 0; row < CapturePinCount; ++row) {
    const CapturePin& pin = CapturePinTable[row];
    if (SUCCEEDED(builder_->RenderStream(pin.category, pin.majorType, capture_.Get(), nullptr,
                                         grabberFilter_.Get()))) {
      return true;
    }
  }
  return false;
}

int CDSCapture::SetNewWDMDriverForamt(int enable) {
  if (!enable || !graph_) return 0;
  std::vector<ComPtr<IPin>> connected;
  // Undoes what this operation connected.
  const auto fail = [&](const wchar_t* message) {
    VideoLog(message);
    for (const ComPtr<IPin>& pin : connected) {
      if (ComPtr<IPin> peer; SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) {
        graph_->Disconnect(peer.Get());
      }
      graph_->Disconnect(pin.Get());
    }
    return 0;
  };
  const auto connect = [&](IBaseFilter* from, int output, IBaseFilter* to) {
    const ComPtr<IPin> out = ComPtr<IPin>::Adopt(GetFilterPin(from, PINDIR_OUTPUT, output));
    const ComPtr<IPin> in = ComPtr<IPin>::Adopt(GetFilterPin(to, PINDIR_INPUT, 1));
    if (!out || !in || FAILED(out->Connect(in.Get(), nullptr))) return false;
    connected.push_back(out);
    return true;
  };
  const auto create = [](REFCLSID classId, DWORD context) {
    ComPtr<IBaseFilter> filter;
    CoCreateInstance(classId, nullptr, context, IID_IBaseFilter, filter.PutVoid());
    return filter;
  };

  const ComPtr<IBaseFilter> aviDecoder = create(CLSID_AVIDec, CLSCTX_INPROC_SERVER);
  if (!aviDecoder)
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Create pAVIDecode Filter error !\n");
  if (FAILED(graph_->AddFilter(aviDecoder.Get(), L"AVI Video Decode"))) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Add pAVIDecode Filter error !\n");
  }
  if (!connect(capture_.Get(), 1, aviDecoder.Get())) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() connect pCap->AVI Decode error !\n");
  }
  const ComPtr<IBaseFilter> mixer = create(CLSID_OverlayMixer, CLSCTX_INPROC_SERVER);
  if (!mixer || FAILED(graph_->AddFilter(mixer.Get(), L"Overlay Mix"))) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Create OverlayMix Filter Error\n");
  }
  const ComPtr<IBaseFilter> renderer = create(CLSID_NullRenderer, CLSCTX_ALL);
  if (!renderer || FAILED(graph_->AddFilter(renderer.Get(), L"Video Render"))) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Create videoRender Error\n");
  }
  if (!connect(capture_.Get(), 2, mixer.Get())) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Connect overlay mix error\n");
  }
  if (!connect(mixer.Get(), 1, renderer.Get())) {
    return fail(L"CDSCapture::SetNewWDMDriverForamt() Connect Render Error\n");
  }
  return 1;
}

HRESULT CDSCapture::AddGraphToRot(IUnknown* graph, DWORD* cookie) {
  return DirectShow::AddGraphToRot(graph, cookie);
}

void CDSCapture::RemoveGraphFromRot(DWORD cookie) { DirectShow::RemoveGraphFromRot(cookie); }

}  // namespace YVideo
