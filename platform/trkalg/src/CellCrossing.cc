#include "trkalg/detail/CellCrossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trk::detail {

  namespace {
    /// Narrows [tLow, tHigh] to the parameters where p + t*d lies within [lo, hi].
    /// Returns false when no parameter does.
    bool ClipAxis(double p, double d, double lo, double hi, double& tLow, double& tHigh)
    {
      if (d == 0.) return p >= lo && p <= hi;
      double t0 = (lo - p) / d;
      double t1 = (hi - p) / d;
      if (t0 > t1) std::swap(t0, t1);
      tLow = std::max(tLow, t0);
      tHigh = std::min(tHigh, t1);
      return tLow <= tHigh;
    }
  } // namespace

  double PathInRect(const CellRect& rect, double za, double va, double zb, double vb)
  {
    if (!std::isfinite(za) || !std::isfinite(va) || !std::isfinite(zb) || !std::isfinite(vb))
      return 0.;
    const double dz = zb - za;
    const double dv = vb - va;
    double tLow = 0.;
    double tHigh = 1.;
    if (!ClipAxis(za, dz, rect.centerZ - rect.halfZ, rect.centerZ + rect.halfZ, tLow, tHigh))
      return 0.;
    if (!ClipAxis(va, dv, rect.centerV - rect.halfV, rect.centerV + rect.halfV, tLow, tHigh))
      return 0.;
    return (tHigh - tLow) * std::sqrt(dz * dz + dv * dv);
  }

  std::array<double, 2> BestPointInRect(const CellRect& rect, double tz, double tv, double dz,
                                        double dv)
  {
    if (dz == 0. && dv == 0.) return {rect.centerZ, rect.centerV};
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
    const int best = static_cast<int>(std::min_element(distance.begin(), distance.end()) -
                                      distance.begin());
    const double tolerance = 1e-9 * (1. + rect.halfZ + rect.halfV);
    for (const int neighbour : {(best + 1) % 4, (best + 3) % 4}) {
      if (std::abs(distance[neighbour] - distance[best]) <= tolerance)
        return {0.5 * (corners[best][0] + corners[neighbour][0]),
                0.5 * (corners[best][1] + corners[neighbour][1])};
    }
    return corners[best];
  }

} // namespace trk::detail
