#pragma once

#include <cstdint>

namespace YRESAMPLE {

struct Fraction {
  int32_t numerator;
  int32_t denominator;

  bool operator==(const Fraction&) const = default;
};

// The first continued-fraction convergent within `tolerance` of `x`, or else the closest fraction
// within the bounds.
Fraction ApproximateRatio(double x, int32_t maxNumerator, int32_t maxDenominator, double tolerance);

// sin(pi x) / (pi x), and exactly 0 at the whole numbers other than 0.
double Sinc(double x);

double BesselI0(double x);

class KaiserWindow {
 public:
  explicit KaiserWindow(double beta) : beta_(beta), peak_(BesselI0(beta)) {}

  // 1 at 0, and 0 outside [-1, 1].
  double operator()(double x) const;

 private:
  const double beta_;
  const double peak_;
};

}  // namespace YRESAMPLE
