#pragma once

#include "Geometry/GeometryBase.h"
#include "TVector3.h"

#include <vector>

namespace evgen {

/// One cell crossed by a straight segment.
struct CellCrossing {
  unsigned int plane = 0;
  unsigned int cell = 0;
  /// Length of the segment inside the cell (cm, > 0).
  double path = 0;
  /// Where the segment enters and leaves the cell, as fractions of the segment (0 at its start,
  /// 1 at its end).
  double enter = 0;
  double exit = 0;
  /// Position along the cell of the middle of the piece inside it (cm from the cell centre, the
  /// local position of geo::CellGeo::GetCenter).
  double posAlongCell = 0;
};

/// The cells the straight segment from `a` to `b` passes through with a length above 0, in
/// ascending plane then cell order. Each cell is the box of its centre +- (HalfW across, HalfL
/// along, HalfD in z); the parts of the segment outside every cell (between planes, outside the
/// detector) deposit nothing. Non-finite points give no crossings.
std::vector<CellCrossing> CellsCrossed(geo::GeometryBase const& geometry, TVector3 const& a,
                                       TVector3 const& b);

} // namespace evgen
