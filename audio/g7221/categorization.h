#pragma once

#include <array>

#include "audio/g7221/frame_format.h"

namespace YAUDIOFILTER::g7221 {

// The candidate assignments of categories to regions, from the finest to the coarsest. They follow
// from the power indexes and the bits left alone, so the decoder can rebuild them.
struct Categorization {
  Categorization(const FrameFormat& format, const PerRegion& powers, int vectorBits);

  PerRegion Candidate(int control) const;

  PerRegion finest = {};
  // Candidate n + 1 is candidate n with the region balance[n] one category coarser.
  std::array<int, kMaxCandidates - 1> balance = {};
};

}  // namespace YAUDIOFILTER::g7221
