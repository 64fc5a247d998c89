#pragma once

#include <vector>

namespace geo {

/// Weighted straight-line fit of the points (x[i], y[i]) that minimises the weighted sum of
/// squared perpendicular distances (total least squares), so vertical lines fit as well as any.
/// The weights are used relative to their sum (they need not sum to 1); if they sum to 0 or less
/// all points weigh the same. Returns the chi-square, n times the weighted mean of the squared
/// perpendicular distances (with equal weights: their plain sum), and two distinct points of
/// the line: the projections of the points with the lowest and highest position along the
/// line, ordered along its direction, which points to increasing x (increasing y for a vertical
/// line). When all points project to one spot (one point, or coincident points) the line is
/// horizontal through their mean and the points are that mean -0.5 and +0.5 along x.
/// Throws std::invalid_argument when the three lists differ in length or are empty, or when an
/// output pointer is null.
double LinFitMinDperp(std::vector<double> const& x, std::vector<double> const& y,
                      std::vector<double> const& w, double* x1, double* y1, double* x2, double* y2);

} // namespace geo
