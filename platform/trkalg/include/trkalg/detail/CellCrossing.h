#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

/// Plain geometry of straight lines against the rectangle of one cell, in the (z, v) plane of a
/// view: z along the detector axis, v the view's measured coordinate. Free of any service so that
/// it can be checked against brute force.
namespace trk::detail {

/// An axis-aligned cell rectangle: centre and half extents along z and v.
struct CellRect {
  double centerZ;
  double centerV;
  double halfZ;
  double halfV;
};

/// Length (cm) of the part of the segment (za, va)-(zb, vb) that lies inside the closed
/// rectangle; 0 when it misses, and for any non-finite input.
double PathInRect(const CellRect& rect, double za, double va, double zb, double vb);

/// PathInRect for a segment already clipped to the rectangle's z extent: [tLow, tHigh] are the
/// segment parameters (0 at a, 1 at b) inside that extent. Gives exactly PathInRect's value.
double PathInRectClippedZ(const CellRect& rect, double za, double va, double zb, double vb,
                          double tLow, double tHigh);

/// Narrows [tLow, tHigh] to the parameters where p + t*d lies within [lo, hi]; false when no
/// parameter does (a zero d keeps the interval when p lies within).
inline bool ClipAxis(double p, double d, double lo, double hi, double& tLow, double& tHigh) {
  if (d == 0.)
    return p >= lo && p <= hi;
  double t0 = (lo - p) / d;
  double t1 = (hi - p) / d;
  if (t0 > t1)
    std::swap(t0, t1);
  tLow = std::max(tLow, t0);
  tHigh = std::min(tHigh, t1);
  return tLow <= tHigh;
}

/// The point {z, v} of the rectangle to use for the line through (tz, tv) with direction
/// (dz, dv): the middle of the chord when the line crosses the rectangle, otherwise the point
/// of the rectangle nearest the line (a corner, or the middle of an edge parallel to the line).
/// The direction need not be of unit length; a zero direction gives the centre.
inline std::array<double, 2> BestPointInRect(const CellRect& rect, double tz, double tv, double dz,
                                             double dv) {
  if (dz == 0. && dv == 0.)
    return {rect.centerZ, rect.centerV};
  const double inf = std::numeric_limits<double>::infinity();
  double tLow = -inf;
  double tHigh = inf;
  const bool crosses =
      ClipAxis(tz, dz, rect.centerZ - rect.halfZ, rect.centerZ + rect.halfZ, tLow, tHigh) &&
      ClipAxis(tv, dv, rect.centerV - rect.halfV, rect.centerV + rect.halfV, tLow, tHigh);
  if (crosses) {
    const double t = 0.5 * (tLow + tHigh);
    return {tz + t * dz, tv + t * dv};
  }
  // The line misses: the distance to it is linear over the rectangle, so the nearest point is a
  // corner, or a whole edge when the line runs parallel to it (then its middle).
  const std::array<std::array<double, 2>, 4> corners{{
      {rect.centerZ - rect.halfZ, rect.centerV - rect.halfV},
      {rect.centerZ + rect.halfZ, rect.centerV - rect.halfV},
      {rect.centerZ + rect.halfZ, rect.centerV + rect.halfV},
      {rect.centerZ - rect.halfZ, rect.centerV + rect.halfV},
  }};
  const double norm = std::sqrt(dz * dz + dv * dv);
  std::array<double, 4> distance{};
  for (int i = 0; i < 4; ++i)
    distance[i] = std::abs((-(corners[i][0] - tz) * dv + (corners[i][1] - tv) * dz) / norm);
  const int best =
      static_cast<int>(std::min_element(distance.begin(), distance.end()) - distance.begin());
  const double tolerance = 1e-9 * (1. + rect.halfZ + rect.halfV);
  for (const int neighbour : {(best + 1) % 4, (best + 3) % 4}) {
    if (std::abs(distance[neighbour] - distance[best]) <= tolerance)
      return {0.5 * (corners[best][0] + corners[neighbour][0]),
              0.5 * (corners[best][1] + corners[neighbour][1])};
  }
  return corners[best];
}

} // namespace trk::detail
