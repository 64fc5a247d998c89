/*
 * Measures the length of a segment inside a cell rectangle: clip its parameter range to the z
 * extent, then to the v extent, and scale what remains by the segment's full length.
 */
#include "trkalg/detail/CellCrossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trk::detail {

double PathInRect(const CellRect& rect, double za, double va, double zb, double vb) {
  if (!std::isfinite(za) || !std::isfinite(va) || !std::isfinite(zb) || !std::isfinite(vb))
    return 0.;
  double tLow = 0.;
  double tHigh = 1.;
  if (!ClipAxis(za, zb - za, rect.centerZ - rect.halfZ, rect.centerZ + rect.halfZ, tLow, tHigh))
    return 0.;
  return PathInRectClippedZ(rect, za, va, zb, vb, tLow, tHigh);
}

double PathInRectClippedZ(const CellRect& rect, double za, double va, double zb, double vb,
                          double tLow, double tHigh) {
  const double dz = zb - za;
  const double dv = vb - va;
  if (!ClipAxis(va, dv, rect.centerV - rect.halfV, rect.centerV + rect.halfV, tLow, tHigh))
    return 0.;
  // Example: cell centre (10, 5) with half extents 2.5 and 3, and segment (0, 5)-(20, 5). The
  // segment keeps t in [0.375, 0.625], so the length is 0.25 × 20 = 5 cm.
  return (tHigh - tLow) * std::sqrt(dz * dz + dv * dv);
}

} // namespace trk::detail
