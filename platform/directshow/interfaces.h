// The DirectShow declarations, with what the toolchain's headers leave out.
#pragma once

#include <windows.h>

#include <dshow.h>
#include <qedit.h>

extern "C" const CLSID CLSID_NullRenderer;
extern "C" const CLSID CLSID_SampleGrabber;

namespace DirectShow {

// The second argument of ISampleGrabber::SetCallback.
constexpr long kCallSampleCB = 0;
constexpr long kCallBufferCB = 1;

// A REFERENCE_TIME counts units of 100 ns.
constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;

constexpr double ToSeconds(REFERENCE_TIME time) {
  return static_cast<double>(time) / kUnitsPerSecond;
}

}  // namespace DirectShow
