// The device's inputs, picture controls, video standard and dialogs.
#include <olectl.h>

#include <cwchar>
#include <iterator>
#include <new>
#include <span>

#include "platform/directshow/graph.h"
#include "platform/fault_guard.h"
#include "video/capture/ds_capture.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

constexpr long kColorProperties[] = {
    VideoProcAmp_Brightness,  // kVideoColorBrightness
    VideoProcAmp_Hue,         // kVideoColorHue
    VideoProcAmp_Contrast,    // kVideoColorContrast
    VideoProcAmp_Saturation,  // kVideoColorSaturation
    VideoProcAmp_Gamma,       // kVideoColorGamma
};

constexpr long kPalFormats[] = {AnalogVideo_PAL_B, AnalogVideo_PAL_D, AnalogVideo_PAL_G,
                                AnalogVideo_PAL_H, AnalogVideo_PAL_I, AnalogVideo_PAL_M,
                                AnalogVideo_PAL_N, AnalogVideo_PAL_60};
constexpr long kNtscFormats[] = {AnalogVideo_NTSC_M, AnalogVideo_NTSC_M_J, AnalogVideo_NTSC_433};
constexpr long kSecamFormats[] = {AnalogVideo_SECAM_B, AnalogVideo_SECAM_D, AnalogVideo_SECAM_G,
                                  AnalogVideo_SECAM_H, AnalogVideo_SECAM_K, AnalogVideo_SECAM_K1,
                                  AnalogVideo_SECAM_L, AnalogVideo_SECAM_L1};
constexpr long kNtscBits = 0xF;
constexpr long kPalBits = 0xFF0;
constexpr long kSecamBits = 0xFF000;

std::span<const long> FormatsOf(int standard) {
  switch (standard) {
    case kStandardPal:
      return kPalFormats;
    case kStandardNtsc:
      return kNtscFormats;
    case kStandardSecam:
      return kSecamFormats;
    default:
      return {};
  }
}

struct Range {
  long minimum = 0;
  long maximum = 0;
  long step = 0;
  long defaultValue = 0;
  long flags = 0;
};

bool ReadRange(IAMVideoProcAmp* procAmp, long property, Range* range) {
  return procAmp->GetRange(property, &range->minimum, &range->maximum, &range->step,
                           &range->defaultValue, &range->flags) == S_OK;
}

}  // namespace

void CDSCapture::BuildVideoInput() {
  ComPtr<IEnumPins> pins;
  if (!capture_ || FAILED(capture_->EnumPins(pins.Put())) || !pins) {
    VideoLog(L"<CDSCapture::BuildVideoInput>,EnumPins failed!\n");
    return;
  }
  for (ComPtr<IPin> pin; !crossbar_ && pins->Next(1, pin.Put(), nullptr) == S_OK;) {
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_INPUT) continue;
    const ComPtr<IKsPropertySet> properties = pin.As<IKsPropertySet>();
    GUID category = GUID_NULL;
    DWORD returned = 0;
    if (!properties ||
        FAILED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category,
                               sizeof(category), &returned)) ||
        category != PIN_CATEGORY_ANALOGVIDEOIN) {
      continue;
    }
    HRESULT result = E_FAIL;
    crossbar_.reset(new (std::nothrow) CVideoCrossbar(pin.Get(), &result));
    if (!crossbar_ || FAILED(result)) {
      VideoLog(L"<CDSCapture::BuildVideoInput>,Create crossbar failed!\n");
      break;
    }
    long count = 0;
    crossbar_->GetInputCount(&count);
    crossbarInputs_ = static_cast<int>(count);
    break;
  }
  VideoLog(L"<CDSCapture::BuildVideoInput>,found input count = %d.\n", crossbarInputs_);
}

int CDSCapture::GetInputCount() { return crossbar_ && crossbarInputs_ >= 1 ? crossbarInputs_ : 0; }

int CDSCapture::GetInputName(int index, wchar_t* buffer, int length, int* type) {
  if (!crossbar_ || crossbarInputs_ <= 0 ||
      static_cast<unsigned>(index) >= static_cast<unsigned>(crossbarInputs_)) {
    return 0;
  }
  if (FAILED(crossbar_->GetInputName(index, buffer, length))) {
    VideoLog(L"<CDSCapture::GetInputName>,Cannot get video input name!unInput = %d\n", index);
    return 0;
  }
  long connector = 0;
  if (type && SUCCEEDED(crossbar_->GetInputType(index, &connector))) {
    *type = static_cast<int>(connector);
  }
  return static_cast<int>(wcslen(buffer));
}

int CDSCapture::SetInputIndex(int index) {
  if (!crossbar_ || static_cast<unsigned>(index) >= static_cast<unsigned>(crossbarInputs_)) {
    VideoLog(L"Set Input Index %d Failed,invalid param.\n", index);
    return 0;
  }
  params_.InputIndex = index;
  if (const HRESULT result = crossbar_->SetInputIndex(index); result != S_OK) {
    VideoLog(L"Set Input Index %d Failed, hr = %08x.\n", index, static_cast<unsigned>(result));
    return 0;
  }
  VideoLog(L"Set Input Index %d Succeeded, hr = %08x.\n", index, 0u);
  return 1;
}

int CDSCapture::SetInputType(int type) {
  if (!crossbar_) {
    VideoLog(L"Set Input Type %d Failed,Not Found CrossBar.\n", type);
    return 0;
  }
  if (const HRESULT result = crossbar_->SetInputIndexByType(type); result != S_OK) {
    VideoLog(L"Set Input Type %d Failed, hr = %08x.\n", type, static_cast<unsigned>(result));
    return 0;
  }
  VideoLog(L"Set Input Type %d Succeeded, hr = %08x.\n", type, 0u);
  return 1;
}

int CDSCapture::GetInputIndex() {
  long index = 0;
  return crossbar_ && SUCCEEDED(crossbar_->GetInputIndex(&index)) ? static_cast<int>(index) : 0;
}

int CDSCapture::GetInputType() {
  long index = 0;
  long type = 0;
  if (!crossbar_ || FAILED(crossbar_->GetInputIndex(&index)) ||
      FAILED(crossbar_->GetInputType(index, &type))) {
    return 0;
  }
  return static_cast<int>(type);
}

int CDSCapture::SetVideoColor(int kind, int percent) {
  if (static_cast<unsigned>(percent) > 100) return 0;
  ComPtr<IAMVideoProcAmp> procAmp;
  if (FindInterface(IID_IAMVideoProcAmp, procAmp.PutVoid(), L"IID_IAMVideoProcAmp") != S_OK ||
      !procAmp) {
    VideoLog(L"<CDSCapture::SetVideoColor>,Find IAMVideoProcAmp Interface failed!\n");
    return 0;
  }
  if (kind >= kVideoColorBrightness && kind <= kVideoColorGamma) {
    const long property = kColorProperties[kind - kVideoColorBrightness];
    Range range;
    // A control that the device refuses to describe or to take was not set.
    if (!ReadRange(procAmp.Get(), property, &range)) return 0;
    const long value =
        range.minimum + static_cast<long>(int64_t{range.maximum - range.minimum} * percent / 100);
    return SUCCEEDED(procAmp->Set(property, value, VideoProcAmp_Flags_Manual)) ? 1 : 0;
  }
  for (const long property : {VideoProcAmp_Brightness, VideoProcAmp_Hue, VideoProcAmp_Contrast,
                              VideoProcAmp_Saturation}) {
    if (Range range; ReadRange(procAmp.Get(), property, &range)) {
      procAmp->Set(property, range.defaultValue, VideoProcAmp_Flags_Manual);
    }
  }
  return 1;
}

int CDSCapture::GetVideoColor(int kind, int* percent) {
  ComPtr<IAMVideoProcAmp> procAmp;
  if (FindInterface(IID_IAMVideoProcAmp, procAmp.PutVoid(), L"IID_IAMVideoProcAmp") != S_OK ||
      !procAmp) {
    VideoLog(L"<CDSCapture::SetVideoColor>,Find IAMVideoProcAmp Interface failed!\n");
    return 0;
  }
  if (kind < kVideoColorBrightness || kind > kVideoColorGamma) return 0;
  const long property = kColorProperties[kind - kVideoColorBrightness];
  Range range;
  // An empty range has no percentage.
  if (!ReadRange(procAmp.Get(), property, &range) || range.maximum <= range.minimum) return 0;
  long value = 0;
  long flags = 0;
  if (FAILED(procAmp->Get(property, &value, &flags))) return 0;
  if (percent) {
    *percent = static_cast<int>(int64_t{value - range.minimum} * 100 /
                                (int64_t{range.maximum} - range.minimum));
  }
  return 1;
}

int CDSCapture::SetVideoStandard(int standard) {
  HRESULT result = E_FAIL;
  ComPtr<IAMAnalogVideoDecoder> decoder;
  if (FindInterface(IID_IAMAnalogVideoDecoder, decoder.PutVoid(), L"IID_IAMAnalogVideoDecoder") ==
          S_OK &&
      decoder) {
    for (const long format : FormatsOf(standard)) {
      // A fault in the device's driver ends the attempts as a failure.
      if (!RunGuarded([&] { result = decoder->put_TVFormat(format); })) {
        result = E_FAIL;
        break;
      }
      if (result == S_OK) break;
    }
  }
  params_.VideoStandard = standard;
  return result == S_OK ? 1 : 0;
}

int CDSCapture::GetVideoStandard(int* standard) {
  if (!standard) return 0;
  *standard = 0;
  ComPtr<IAMAnalogVideoDecoder> decoder;
  long format = 0;
  if (FindInterface(IID_IAMAnalogVideoDecoder, decoder.PutVoid(), L"IID_IAMAnalogVideoDecoder") !=
          S_OK ||
      !decoder || decoder->get_TVFormat(&format) != S_OK) {
    return 0;
  }
  if (format & kNtscBits) {
    *standard = kStandardNtsc;
  } else if (format & kPalBits) {
    *standard = kStandardPal;
  } else if (format & kSecamBits) {
    *standard = kStandardSecam;
  } else {
    return 0;
  }
  return 1;
}

int CDSCapture::ResetProperty() {
  ComPtr<IAMVideoProcAmp> procAmp;
  if (FindInterface(IID_IAMVideoProcAmp, procAmp.PutVoid(), L"IID_IAMVideoProcAmp") != S_OK ||
      !procAmp) {
    procAmp = capture_.As<IAMVideoProcAmp>();
  }
  if (!procAmp) {
    VideoLog(L"<CDSCapture::ResetProperty>,Failed to Find IAMVideoProcAmp Interface!\n");
    return 0;
  }
  for (const long property : {VideoProcAmp_Brightness, VideoProcAmp_Contrast,
                              VideoProcAmp_Saturation, VideoProcAmp_Gamma, VideoProcAmp_Hue}) {
    Range range;
    long value = 0;
    long flags = 0;
    if (ReadRange(procAmp.Get(), property, &range) &&
        SUCCEEDED(procAmp->Get(property, &value, &flags))) {
      procAmp->Set(property, value, VideoProcAmp_Flags_Auto);
    }
  }
  return 1;
}

void CDSCapture::ShowPropertyFrame(HWND owner, IUnknown* object) {
  const ComPtr<ISpecifyPropertyPages> pages = ComPtr<IUnknown>(object).As<ISpecifyPropertyPages>();
  CAUUID list = {};
  if (!pages || FAILED(pages->GetPages(&list))) return;
  OleCreatePropertyFrame(owner, 30, 30, nullptr, 1, &object, list.cElems, list.pElems, 0, 0,
                         nullptr);
  CoTaskMemFree(list.pElems);
}

int CDSCapture::ShowPropertyPage(HWND owner) {
  if (!capture_) return 0;
  ShowPropertyFrame(owner, capture_.Get());
  return 1;
}

void CDSCapture::ShowCrossBar(HWND owner) {
  ComPtr<IAMCrossbar> crossbar;
  if (FindInterface(IID_IAMCrossbar, crossbar.PutVoid(), L"IID_IAMCrossbar") != S_OK || !crossbar) {
    VideoLog(L"<CDSCapture::ShowCrossBar>,Find IAMCrossbar interface failed!\n");
    return;
  }
  ShowPropertyFrame(owner, crossbar.Get());
}

}  // namespace YVideo
