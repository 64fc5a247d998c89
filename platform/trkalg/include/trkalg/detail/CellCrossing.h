#pragma once

#include <array>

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

  /// The point {z, v} of the rectangle to use for the line through (tz, tv) with direction
  /// (dz, dv): the middle of the chord when the line crosses the rectangle, otherwise the point
  /// of the rectangle nearest the line (a corner, or the middle of an edge parallel to the line).
  /// The direction need not be of unit length; a zero direction gives the centre.
  std::array<double, 2> BestPointInRect(const CellRect& rect, double tz, double tv, double dz,
                                        double dv);

} // namespace trk::detail
