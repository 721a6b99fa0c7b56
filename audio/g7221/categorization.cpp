#include "audio/g7221/categorization.h"

#include <algorithm>
#include <numeric>

#include "audio/g7221/tables.h"

namespace YAUDIOFILTER::g7221 {
namespace {

// At these offsets every region has the first category, or the last.
constexpr int kMinOffset = kMinPower;
constexpr int kMaxOffset = kMaxPower + 2 * kNoiseCategory;

// The fine categories, which high bit rates use, take more bits than the table expects.
int ExpectedBitsToSpend(const FrameFormat& format, int vectorBits) {
  if (vectorBits <= format.frameSize) return vectorBits;
  return format.frameSize + (vectorBits - format.frameSize) * 5 / 8;
}

int CategoryAt(int offset, int power) {
  return std::clamp((offset - power) / 2, 0, kNoiseCategory);
}

// The categories at the smallest offset that is expected to stay within `bits`.
PerRegion CategoriesWithin(int bits, const PerRegion& powers, int regions) {
  const auto isTooFine = [&](int tried) {
    int expected = 0;
    for (int region = 0; region < regions; ++region) {
      expected += kCategory[CategoryAt(tried, powers[region])].expectedBits;
    }
    return expected > bits;
  };
  int offset = kMaxOffset;
  for (int lowest = kMinOffset; lowest < offset;) {
    const int middle = std::midpoint(lowest, offset);
    if (isTooFine(middle)) {
      lowest = middle + 1;
    } else {
      offset = middle;
    }
  }
  PerRegion categories = {};
  for (int region = 0; region < regions; ++region) {
    categories[region] = CategoryAt(offset, powers[region]);
  }
  return categories;
}

// Changes one region at a time, in the order in which moving the offset would. Among equals, low
// frequencies gain first and high ones lose first. Returns the region; there must be one.
class CategoryWalk {
 public:
  CategoryWalk(const PerRegion& start, const PerRegion& powers, int regions)
      : categories_(start), powers_(powers), regions_(regions) {}

  int Refine() {
    int best = -1;
    for (int region = 0; region < regions_; ++region) {
      if (categories_[region] > 0 && (best < 0 || Offset(region) > Offset(best))) best = region;
    }
    --categories_[best];
    return best;
  }

  int Coarsen() {
    int best = -1;
    for (int region = 0; region < regions_; ++region) {
      if (categories_[region] == kNoiseCategory) continue;
      if (best < 0 || Offset(region) <= Offset(best)) best = region;
    }
    ++categories_[best];
    return best;
  }

  const PerRegion& Categories() const { return categories_; }

 private:
  int Offset(int region) const { return powers_[region] + 2 * categories_[region]; }

  PerRegion categories_;
  const PerRegion& powers_;
  const int regions_;
};

}  // namespace

Categorization::Categorization(const FrameFormat& format, const PerRegion& powers, int vectorBits) {
  const PerRegion expected =
      CategoriesWithin(ExpectedBitsToSpend(format, vectorBits), powers, format.regions);

  // Most candidates are coarser than the expected categories: a frame that none of them fits loses
  // its highest regions, whereas one with bits to spare only wastes them.
  const int finerSteps = std::accumulate(expected.begin(), expected.end(), 0);
  const int coarserSteps = format.regions * kNoiseCategory - finerSteps;
  const int position =
      std::clamp(format.Candidates() / 4, format.LastCandidate() - coarserSteps, finerSteps);

  CategoryWalk finer(expected, powers, format.regions);
  for (int n = position - 1; n >= 0; --n) balance[n] = finer.Refine();
  finest = finer.Categories();

  CategoryWalk coarser(expected, powers, format.regions);
  for (int n = position; n < format.LastCandidate(); ++n) balance[n] = coarser.Coarsen();
}

PerRegion Categorization::Candidate(int control) const {
  PerRegion categories = finest;
  for (int n = 0; n < control; ++n) ++categories[balance[n]];
  return categories;
}

}  // namespace YAUDIOFILTER::g7221
