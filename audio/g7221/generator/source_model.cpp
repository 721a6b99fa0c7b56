/*
 * Computes the odds from which the prefix codes are built, and the centroids of the quantiser's
 * bins. Coefficients follow a mixture of Gaussians, so bin probabilities and moments have closed
 * forms, taken as differences between the tails above two neighbouring bin edges.
 */
#include "audio/g7221/generator/source_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "audio/g7221/frame_format.h"

namespace YAUDIOFILTER::g7221 {
namespace {

struct Scale {
  double deviation;
  double share;
};
// The shares add up to 1, and so do the odds from VectorOdds.
constexpr Scale kScales[] = {{0.125, 0.08}, {0.5, 0.32}, {1.0, 0.495}, {2.0, 0.105}};

// In units of `deviation`.
double LowerEdge(const Quantizer& quantizer, int bin, double deviation) {
  // The last bin has no upper edge, so it takes the whole tail that the quantiser clips into it.
  if (bin > quantizer.maxBin) return std::numeric_limits<double>::infinity();
  return std::max(0.0, bin - quantizer.rounding) * quantizer.step / deviation;
}

double BinProbability(const Quantizer& quantizer, int bin, double deviation) {
  const auto above = [&](int n) {
    // This is the chance that a magnitude lies above the edge, with both signs counted, since
    // signs are sent apart from the symbol.
    return std::erfc(LowerEdge(quantizer, n, deviation) / std::numbers::sqrt2);
  };
  return above(bin) - above(bin + 1);
}

// The integral of magnitude times density over the bin.
double BinMoment(const Quantizer& quantizer, int bin, double deviation) {
  const auto above = [&](int n) {
    const double edge = LowerEdge(quantizer, n, deviation);
    return deviation * std::sqrt(2 / std::numbers::pi) * std::exp(-edge * edge / 2);
  };
  return above(bin) - above(bin + 1);
}

}  // namespace

std::vector<double> PowerDifferenceOdds(int region) {
  // Region 0 has no predecessor and would divide by zero. Region 1 has a mean of -2.25 and a
  // spread of 3.75, region 4 only -0.75 and 2.5.
  const double mean = -0.25 - 2.0 / region;
  const double spread = 1.25 + 2.5 / std::sqrt(region);
  std::vector<double> odds;
  for (int difference = kMinPowerDifference; difference <= kMaxPowerDifference; ++difference) {
    odds.push_back(std::exp(-std::abs(difference - mean) / spread));
  }
  return odds;
}

std::vector<double> VectorOdds(const Quantizer& quantizer) {
  const int bins = quantizer.maxBin + 1;
  std::vector<double> odds(std::lround(std::pow(bins, quantizer.dimension)));
  for (int symbol = 0; symbol < std::ssize(odds); ++symbol) {
    // One scale holds for the whole vector, so the product over its coefficients is formed for
    // each scale before the sum.
    for (const Scale& scale : kScales) {
      double probability = scale.share;
      for (int n = 0, digits = symbol; n < quantizer.dimension; ++n, digits /= bins) {
        probability *= BinProbability(quantizer, digits % bins, scale.deviation);
      }
      odds[symbol] += probability;
    }
  }
  return odds;
}

double Centroid(const Quantizer& quantizer, int bin) {
  double moment = 0;
  double probability = 0;
  // Moments and probabilities are summed separately, so that each scale counts by how often it
  // lands in this bin.
  for (const Scale& scale : kScales) {
    moment += scale.share * BinMoment(quantizer, bin, scale.deviation);
    probability += scale.share * BinProbability(quantizer, bin, scale.deviation);
  }
  return moment / probability;
}

}  // namespace YAUDIOFILTER::g7221
