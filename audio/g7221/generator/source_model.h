// The model of speech and music from which the codes and centroids are derived. Changing it
// changes the bit stream.
#pragma once

#include <vector>

namespace YAUDIOFILTER::g7221 {

// By symbol. The power difference between a region and its predecessor is Laplacian; spectra fall,
// and formants make them vary most at low frequencies.
std::vector<double> PowerDifferenceOdds(int region);

struct Quantizer {
  double step;
  double rounding;  // A magnitude's bin is trunc(magnitude / step + rounding), at most maxBin.
  int maxBin;
  int dimension;
};

// By symbol. Relative to their region's deviation, the coefficients of a vector are independent
// Gaussians that share one of a few scales: the vector lies on a harmonic, between two, or in
// noise. Over all scales the variance is 1.
std::vector<double> VectorOdds(const Quantizer& quantizer);

// The mean magnitude within a bin, under the same model.
double Centroid(const Quantizer& quantizer, int bin);

}  // namespace YAUDIOFILTER::g7221
