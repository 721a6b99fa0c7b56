/*
 * Supplies the mathematics behind the resampler's filter bank. ApproximateRatio turns a real ratio
 * into two bounded integers by way of its continued fraction. Sinc gives the ideal low-pass
 * response, and KaiserWindow tapers it to a finite length, scaled by a peak computed once from the
 * Bessel function.
 */
#include "audio/resample/filter_design.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace YRESAMPLE {
namespace {

// In floating point, because the next one may be beyond any bound.
struct Convergent {
  double h;
  double k;

  Convergent Next(double term, const Convergent& before) const {
    return {term * h + before.h, term * k + before.k};
  }
  double DistanceTo(double x) const { return std::abs(h / k - x); }
};

// The largest t for which t * step + start stays within the bound.
double StepsWithin(double bound, double step, double start) {
  // With a step of 0 the value never grows, so this bound sets no limit; dividing would fail.
  return step == 0 ? std::numeric_limits<double>::infinity() : std::floor((bound - start) / step);
}

}  // namespace

Fraction ApproximateRatio(double x, int32_t maxNumerator, int32_t maxDenominator,
                          double tolerance) {
  const double magnitude = std::abs(x);
  Convergent before = {0, 1};
  Convergent best = {1, 0};
  // For 1.5 the terms are 1 and 2, which lead from 1/0 through 1/1 to 3/2.
  for (double remainder = magnitude; remainder >= 0;) {
    const double term = std::floor(remainder);
    const double largestTerm = std::min(StepsWithin(maxNumerator, best.h, before.h),
                                        StepsWithin(maxDenominator, best.k, before.k));
    const Convergent next = best.Next(std::min(term, largestTerm), before);
    // The full term would pass a bound, so the largest one that fits is tried. The result can lie
    // farther off than the last convergent, which is then kept.
    if (term > largestTerm) {
      if (next.DistanceTo(magnitude) < best.DistanceTo(magnitude)) best = next;
      break;
    }
    before = best;
    best = next;
    if (best.DistanceTo(magnitude) <= tolerance) break;
    // A whole remainder makes this infinite, and the next round ends at the bound.
    remainder = 1 / (remainder - term);
  }
  return {static_cast<int32_t>(std::copysign(best.h, x)), static_cast<int32_t>(best.k)};
}

double Sinc(double x) {
  if (x == 0) return 1;
  if (x == std::trunc(x)) return 0;
  // The remainder keeps the sine's argument small.
  return std::sin(std::numbers::pi * std::fmod(x, 2)) / (std::numbers::pi * x);
}

double BesselI0(double x) {
  double sum = 1;
  double term = 1;
  // The series adds the squares of (x / 2)^j / j!. `term` is the unsquared factor, so each round
  // only multiplies it by x / 2 / j.
  for (int j = 1; term * term > 1e-16 * sum; ++j) {
    term *= x / 2 / j;
    sum += term * term;
  }
  return sum;
}

double KaiserWindow::operator()(double x) const {
  // The range test also keeps the square root's argument from going negative.
  return std::abs(x) > 1 ? 0 : BesselI0(beta_ * std::sqrt(1 - x * x)) / peak_;
}

}  // namespace YRESAMPLE
