// Format negotiation: which of the device's capabilities the capture pin is set to.
#include <atomic>
#include <optional>
#include <vector>

#include "platform/bitmap_format.h"
#include "platform/directshow/media_type.h"
#include "platform/fault_guard.h"
#include "video/capture/capture_format_choice.h"
#include "video/capture/ds_capture.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using DirectShow::OwnedType;

int FrameRateOf(const VIDEOINFOHEADER& info) {
  return info.AvgTimePerFrame > 0
             ? static_cast<int>(DirectShow::kUnitsPerSecond / info.AvgTimePerFrame)
             : 0;
}

// The device's capabilities, with the media types that describe them.
struct Capabilities {
  std::vector<OwnedType> types;
  std::vector<CaptureCapability> described;
};

// False, with the message, when the device describes its capabilities in records of another kind.
bool ReadCapabilities(IAMStreamConfig* config, const wchar_t* prefix, Capabilities* out) {
  int count = 0;
  int size = 0;
  config->GetNumberOfCapabilities(&count, &size);
  if (size != sizeof(VIDEO_STREAM_CONFIG_CAPS)) {
    VideoLog(L"%s,GetNumberOfCapabilities failed!\n", prefix);
    return false;
  }
  VideoLog(L"%s,GetNumberOfCapabilities %d!\n", prefix, count);
  for (int i = 0; i < count; ++i) {
    VIDEO_STREAM_CONFIG_CAPS caps = {};
    AM_MEDIA_TYPE* type = nullptr;
    const bool read = SUCCEEDED(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)));
    OwnedType& owned = out->types.emplace_back(read ? type : nullptr);
    // A format block that is missing or too short is not read.
    const VIDEOINFOHEADER* info = owned ? DirectShow::VideoInfoOf(*owned) : nullptr;
    const bool usable = info && owned->formattype == FORMAT_VideoInfo;
    out->described.push_back({usable, usable ? info->bmiHeader.biWidth : 0,
                              usable ? info->bmiHeader.biHeight : 0,
                              usable ? info->bmiHeader.biCompression : 0});
  }
  return true;
}

void LogCapability(const wchar_t* prefix, size_t index, const AM_MEDIA_TYPE& type) {
  const VIDEOINFOHEADER& info = *DirectShow::VideoInfoOf(type);
  VideoLog(
      L"%s,GetStreamCaps %d,Width = %d,Height = %d,BitCount = %d,Compression = %u,FrameRate = "
      L"%d.\n",
      prefix, static_cast<int>(index + 1), static_cast<int>(info.bmiHeader.biWidth),
      static_cast<int>(info.bmiHeader.biHeight), static_cast<int>(info.bmiHeader.biBitCount),
      static_cast<unsigned>(info.bmiHeader.biCompression), FrameRateOf(info));
}

// A device's driver may fault here: that is logged, and no result is given.
std::optional<HRESULT> GuardedSetFormat(IAMStreamConfig* config, const wchar_t* prefix,
                                        AM_MEDIA_TYPE* type) {
  HRESULT result = E_FAIL;
  if (!RunGuarded([&] { result = config->SetFormat(type); })) {
    VideoLog(L"%s,Occured exception when setting format!\n", prefix);
    return std::nullopt;
  }
  return result;
}

// A fault is taken as a refusal, and the next capability is tried.
bool TakesFormat(IAMStreamConfig* config, const wchar_t* prefix, AM_MEDIA_TYPE* type) {
  const std::optional<HRESULT> result = GuardedSetFormat(config, prefix, type);
  return result && SUCCEEDED(*result);
}

// The first pass: the capabilities in the device's order, each logged, the exact ones tried.
bool SetFirstExact(IAMStreamConfig* config, const wchar_t* prefix, const Capabilities& all,
                   const FormatPlan& plan) {
  for (size_t i = 0; i < all.types.size(); ++i) {
    if (!all.described[i].usable) continue;
    LogCapability(prefix, i, *all.types[i]);
    if (std::ranges::find(plan.exact, i) == plan.exact.end()) continue;
    if (TakesFormat(config, prefix, all.types[i].get())) {
      VideoLog(L"%s,First setting format success!\n", prefix);
      return true;
    }
  }
  return false;
}

bool SetAny(IAMStreamConfig* config, const wchar_t* prefix, const Capabilities& all,
            std::span<const size_t> indexes) {
  for (const size_t i : indexes) {
    if (TakesFormat(config, prefix, all.types[i].get())) return true;
  }
  return false;
}

std::vector<size_t> Listed(const std::optional<size_t>& index) {
  return index ? std::vector<size_t>{*index} : std::vector<size_t>{};
}

}  // namespace

int CDSCapture::SetVideoFormat(int width, int height, int frameRate, VIDEOINFOHEADER* out,
                               int allowDV) {
  ComPtr<IAMStreamConfig> config;
  if (FindInterface(IID_IAMStreamConfig, config.PutVoid(), L"IID_IAMStreamConfig") != S_OK ||
      !config) {
    return 0;
  }
  if (!SetValidFormatCapa(width, height, frameRate, config.Get()) &&
      !(allowDV && SetDVFormat(width, height, frameRate))) {
    return 0;
  }
  if (!out) return 1;
  *out = {};
  AM_MEDIA_TYPE* current = nullptr;
  if (SUCCEEDED(config->GetFormat(&current)) && current) {
    const OwnedType owned(current);
    if (const VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(*owned);
        info && owned->formattype == FORMAT_VideoInfo) {
      *out = *info;
    }
  }
  return 1;
}

int CDSCapture::SetValidFormatCapa(int width, int height, int, IAMStreamConfig* config) {
  constexpr const wchar_t* kPrefix = L"<CDSCapture::SetValidFormatCapa>";
  Capabilities all;
  if (!config || !ReadCapabilities(config, kPrefix, &all)) return 0;
  const FormatPlan plan = PlanCaptureFormat(all.described, width, height, FormatRule::kYuvFirst);
  if (SetFirstExact(config, kPrefix, all, plan)) return 1;
  VideoLog(L"%s,Second setting format failed!\n", kPrefix);
  if (SetAny(config, kPrefix, all, plan.sameSize)) {
    VideoLog(L"%s,Third setting format success!\n", kPrefix);
    return 1;
  }
  VideoLog(L"%s,Third setting format failed!\n", kPrefix);
  if (SetAny(config, kPrefix, all, Listed(plan.nearest))) {
    VideoLog(L"%s,Fourth setting format success!\n", kPrefix);
    return 1;
  }
  VideoLog(L"%s,Fourth setting format failed!\n", kPrefix);
  return 0;
}

int CDSCapture::SetValidFormatMjpgCapa(int width, int height, int, IAMStreamConfig* config) {
  constexpr const wchar_t* kPrefix = L"<CDSCapture::SetValidFormatMjpgCapa>";
  Capabilities all;
  if (!config || !IsMJPEGDecompressorAvailable() || !ReadCapabilities(config, kPrefix, &all)) {
    return 0;
  }
  const FormatPlan plan = PlanCaptureFormat(all.described, width, height, FormatRule::kMjpegOnly);
  if (SetFirstExact(config, kPrefix, all, plan)) return 1;
  if (!plan.nearest) return 0;
  VideoLog(L"%s,Second setting format failed!\n", kPrefix);
  if (SetAny(config, kPrefix, all, Listed(plan.nearest))) {
    VideoLog(L"%s,Third setting format success!\n", kPrefix);
    return 1;
  }
  VideoLog(L"%s,Third setting format failed!\n", kPrefix);
  return 0;
}

int CDSCapture::IsMJPEGDecompressorAvailable() {
  static const int available = [] {
    ComPtr<IBaseFilter> decoder;
    return SUCCEEDED(CoCreateInstance(CLSID_MjpegDec, nullptr, CLSCTX_ALL, IID_IBaseFilter,
                                      decoder.PutVoid())) &&
                   decoder
               ? 1
               : 0;
  }();
  return available;
}

int CDSCapture::SetValidFormatForce(int width, int height, int frameRate, IAMStreamConfig* config) {
  constexpr const wchar_t* kPrefix = L"<CDSCapture::SetValidFormatForce>";
  if (!config) return 0;
  AM_MEDIA_TYPE* read = nullptr;
  if (FAILED(config->GetFormat(&read)) || !read) {
    VideoLog(L"%s,pSC GetFormat failed!\n", kPrefix);
    return 0;
  }
  const OwnedType type(read);
  VIDEOINFOHEADER* info = DirectShow::VideoInfoOf(*type);
  // Without a whole VIDEOINFOHEADER there is nothing to rewrite; a rate below 1 has no frame time.
  if (type->formattype != FORMAT_VideoInfo || !info || frameRate < 1) return 0;
  *info = {};
  info->AvgTimePerFrame = DirectShow::kUnitsPerSecond / frameRate;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;

  struct Attempt {
    DWORD compression;
    WORD bitCount;
    const wchar_t* message;
    bool narrowOnly;
  };
  constexpr Attempt kAttempts[] = {
      {FourCc("I420"), 12, L"Set FOURCC_I420!", true},
      {FourCc("YV12"), 12, L"Set FOURCC_YV12!", true},
      {FourCc("YUY2"), 16, L"Set FOURCC_YUY2!", false},
      {FourCc("UYVY"), 16, L"Set FOURCC_UYVY!", false},
      {BI_RGB, 24, L"Set RGB24!", false},
      {BI_RGB, 32, L"Set RGB32!", false},
  };
  HRESULT result = E_FAIL;
  for (const Attempt& attempt : kAttempts) {
    if (attempt.narrowOnly && width >= 640) continue;
    info->bmiHeader.biBitCount = attempt.bitCount;
    info->bmiHeader.biCompression = attempt.compression;
    info->bmiHeader.biSizeImage =
        static_cast<DWORD>(int64_t{width} * height * attempt.bitCount / 8);
    const std::optional<HRESULT> set = GuardedSetFormat(config, kPrefix, type.get());
    if (!set) return 0;
    result = *set;
    VideoLog(L"%s,%s\n", kPrefix, attempt.message);
    if (SUCCEEDED(result)) break;
  }
  if (FAILED(result)) {
    VideoLog(L"%s,set video format failed!\n", kPrefix);
    return 0;
  }
  VideoLog(L"%s,set video format succeed!\n", kPrefix);
  return 1;
}

}  // namespace YVideo
