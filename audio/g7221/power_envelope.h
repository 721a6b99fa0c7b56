// The power index of each region, as the encoder sends it.
#pragma once

#include "audio/g7221/frame_format.h"
#include "audio/g7221/transform.h"

namespace YAUDIOFILTER::g7221 {

// For the spectrum's true size. Powers that the frame cannot carry are raised, so that no
// difference to the next region is too large, or clamped to the range.
PerRegion MeasureEnvelope(const FrameFormat& format, const Spectrum& spectrum);

}  // namespace YAUDIOFILTER::g7221
