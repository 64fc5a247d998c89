/*
 * Finds the cells a straight segment crosses by clipping its parameter range [0, 1] against
 * axis-aligned slabs: first the detector box, then each nearby plane's depth, then each candidate
 * cell's width across the plane. The segment is start + t * step, and each clip narrows the same
 * pair of fractions. So enter and exit are fractions of the whole segment, and path is their
 * difference times its length. Only planes near the clipped z range are tested, and only cells
 * between those CellAt finds at the two ends.
 */
#include "ToySim/CellCrossing.h"

#include "Geometry/CellGeo.h"
#include "Geometry/PlaneGeo.h"

#include <algorithm>
#include <cmath>

namespace evgen {
namespace {

/// Narrows [low, high] (fractions of the segment) to where start + t * step lies in [lo, hi].
bool ClipToSlab(double start, double step, double lo, double hi, double& low, double& high) {
  // A segment parallel to the slab is inside for every t or for none, so the start coordinate
  // decides, and the range must still be non-empty.
  if (step == 0)
    return start >= lo && start <= hi && low < high;
  double t1 = (lo - start) / step, t2 = (hi - start) / step;
  // A negative step reverses entry and exit: start 10, step -20 and slab [0, 4] give t1 0.5 and t2
  // 0.3, swapped to 0.3..0.5.
  if (t1 > t2)
    std::swap(t1, t2);
  low = std::max(low, t1);
  high = std::min(high, t2);
  // The strict < drops a segment that only touches a face, which keeps every crossing's path above
  // 0.
  return low < high;
}

} // namespace

std::vector<CellCrossing> CellsCrossed(geo::GeometryBase const& geometry, TVector3 const& a,
                                       TVector3 const& b) {
  std::vector<CellCrossing> crossings;
  double const start[3] = {a.X(), a.Y(), a.Z()};
  double const step[3] = {b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z()};
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(start[i]) || !std::isfinite(step[i]))
      return crossings;
  double const length = (b - a).Mag();
  // A zero-length segment crosses nothing.
  if (!(length > 0))
    return crossings;

  // The part of the segment inside the detector's box.
  double low = 0, high = 1;
  if (!ClipToSlab(start[0], step[0], -geometry.DetHalfWidth(), geometry.DetHalfWidth(), low,
                  high) ||
      !ClipToSlab(start[1], step[1], -geometry.DetHalfHeight(), geometry.DetHalfHeight(), low,
                  high) ||
      !ClipToSlab(start[2], step[2], 0.0, geometry.DetLength(), low, high))
    return crossings;

  double const pitch = geometry.Description().planePitch;
  double const zLow = std::min(start[2] + low * step[2], start[2] + high * step[2]);
  double const zHigh = std::max(start[2] + low * step[2], start[2] + high * step[2]);
  // The estimate floor(z / pitch) is widened by one plane at each end and clamped to valid plane
  // indices.
  auto const firstPlane = static_cast<long>(std::max(0.0, std::floor(zLow / pitch) - 1));
  auto const lastPlane = std::min(static_cast<long>(geometry.NPlanes()) - 1,
                                  static_cast<long>(std::floor(zHigh / pitch) + 1));

  for (long p = firstPlane; p <= lastPlane; ++p) {
    geo::PlaneGeo const* plane = geometry.Plane(static_cast<unsigned int>(p));
    geo::CellGeo const* first = plane->Cell(0);
    if (first == nullptr)
      continue;
    double planeLow = low, planeHigh = high;
    if (!ClipToSlab(start[2], step[2], plane->Z() - first->HalfD(), plane->Z() + first->HalfD(),
                    planeLow, planeHigh))
      continue;
    // X-view planes have x across the cells and y along them; other views swap the two.
    int const across = plane->View() == geo::kX ? 0 : 1;
    int const along = 1 - across;
    // Across coordinates where the segment enters and leaves this plane's depth.
    double const v1 = start[across] + planeLow * step[across];
    double const v2 = start[across] + planeHigh * step[across];
    int lowCell = geometry.CellAt(static_cast<unsigned int>(p), std::min(v1, v2));
    int highCell = geometry.CellAt(static_cast<unsigned int>(p), std::max(v1, v2));
    // When CellAt finds no cell for either end, the plane is skipped.
    if (lowCell < 0 || highCell < 0)
      continue;
    // A point on a boundary belongs to the upper cell in CellAt; look one cell further down.
    lowCell = std::max(0, lowCell - 1);
    for (int c = lowCell; c <= highCell; ++c) {
      geo::CellGeo const* cell = plane->Cell(c);
      double centre[3];
      cell->GetCenter(centre, 0.0);
      double cellLow = planeLow, cellHigh = planeHigh;
      if (!ClipToSlab(start[across], step[across], centre[across] - cell->HalfW(),
                      centre[across] + cell->HalfW(), cellLow, cellHigh))
        continue;
      CellCrossing crossing;
      crossing.plane = static_cast<unsigned int>(p);
      crossing.cell = static_cast<unsigned int>(c);
      crossing.enter = cellLow;
      crossing.exit = cellHigh;
      // For example, fractions 0.2..0.5 of a 10 cm segment give 3 cm.
      crossing.path = (cellHigh - cellLow) * length;
      // Midpoint of the piece inside the cell, in the along coordinate, measured from the cell
      // centre.
      crossing.posAlongCell =
          start[along] + 0.5 * (cellLow + cellHigh) * step[along] - centre[along];
      crossings.push_back(crossing);
    }
  }
  return crossings;
}

} // namespace evgen
