/*
 * Fits a straight line to weighted 2-D points by minimising the weighted squared perpendicular
 * distances, writes the segment covering the points along that line to the four outputs and
 * returns the fit's squared-distance sum. Weights are normalised to sum to one. All input is
 * checked before any output is written, and bad input throws std::invalid_argument.
 */
#include "Geometry/LinFitMinDperp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace geo {

double LinFitMinDperp(std::vector<double> const& x, std::vector<double> const& y,
                      std::vector<double> const& w, double* x1, double* y1, double* x2,
                      double* y2) {
  if (x.size() != y.size() || x.size() != w.size())
    throw std::invalid_argument("LinFitMinDperp: x, y and w have different lengths (" +
                                std::to_string(x.size()) + ", " + std::to_string(y.size()) + ", " +
                                std::to_string(w.size()) + ")");
  if (x.empty())
    throw std::invalid_argument("LinFitMinDperp: no points to fit");
  if (x1 == nullptr || y1 == nullptr || x2 == nullptr || y2 == nullptr)
    throw std::invalid_argument("LinFitMinDperp: an output pointer is null");

  std::size_t const n = x.size();
  double weightSum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(w[i]) || w[i] < 0)
      throw std::invalid_argument(
          "LinFitMinDperp: point " + std::to_string(i) +
          " has a non-finite coordinate or a negative or non-finite weight");
    weightSum += w[i];
  }
  // Zero total weight makes every point count equally instead of dividing by zero.
  bool const equalWeights = !(weightSum > 0);
  auto weight = [&](std::size_t i) { return equalWeights ? 1.0 / n : w[i] / weightSum; };

  double meanX = 0, meanY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    meanX += weight(i) * x[i];
    meanY += weight(i) * y[i];
  }
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double const dx = x[i] - meanX, dy = y[i] - meanY;
    sxx += weight(i) * dx * dx;
    syy += weight(i) * dy * dy;
    sxy += weight(i) * dx * dy;
  }

  // The best line runs through the weighted mean along the principal axis of the weighted
  // scatter; the smaller eigenvalue is the weighted mean squared perpendicular distance.
  double const halfDiff = 0.5 * (sxx - syy);
  double const smallEigen = 0.5 * (sxx + syy) - std::hypot(halfDiff, sxy);
  double const angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  double dirX = std::cos(angle), dirY = std::sin(angle);
  // The direction points toward growing x, so point 1 has the smaller x; a direction within
  // rounding of vertical becomes exactly (0, 1), and point 1 then has the smaller y.
  if (dirX < 0 || (dirX == 0 && dirY < 0)) {
    dirX = -dirX;
    dirY = -dirY;
  }
  if (std::abs(dirX) < std::numeric_limits<double>::epsilon()) {
    dirX = 0;
    dirY = 1;
  }

  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (std::size_t i = 0; i < n; ++i) {
    // Zero-weight points do not stretch the segment.
    if (weight(i) <= 0)
      continue;
    double const along = (x[i] - meanX) * dirX + (y[i] - meanY) * dirY;
    lowest = std::min(lowest, along);
    highest = std::max(highest, along);
  }
  // When every point projects to the same spot, the segment is one unit long and centred on the
  // mean.
  if (!(highest > lowest)) {
    lowest = -0.5;
    highest = 0.5;
  }
  *x1 = meanX + lowest * dirX;
  *y1 = meanY + lowest * dirY;
  *x2 = meanX + highest * dirX;
  *y2 = meanY + highest * dirY;
  // n times the weighted mean square, which for equal weights is the plain sum; the max drops a
  // small negative left by rounding. Example: (0,0), (1,1), (2,2) give mean (1,1), sxx = syy = sxy
  // = 2/3, a 45 degree angle, endpoints (0,0) and (2,2) and result 0.
  return static_cast<double>(n) * std::max(0.0, smallEigen);
}

} // namespace geo
