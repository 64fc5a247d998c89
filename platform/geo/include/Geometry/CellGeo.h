#pragma once

#include "Geometry/View.h"

namespace geo {

/// One detector cell: a box of half extents HalfW (across the cell, in the measured coordinate
/// of its plane), HalfL (along the cell: y for X-view cells, x for Y-view cells) and HalfD
/// (along z), placed at a world centre (cm).
class CellGeo {
public:
  /// A cell of the given view centred at (x, y, z) with the given half extents (cm).
  CellGeo(View_t view, double centerX, double centerY, double centerZ, double halfWidth,
          double halfLength, double halfDepth);

  /// Writes to xyz[0..2] the world position of the point `localz` cm along the cell from its
  /// centre (0 gives the centre). Along the cell means +y for X-view cells and +x for Y-view cells.
  void GetCenter(double* xyz, double localz = 0.0) const;
  /// Half extent across the cell, in the view's measured coordinate (cm).
  double HalfW() const { return fHalfW; }
  /// Half length of the cell, along its fibre (cm).
  double HalfL() const { return fHalfL; }
  /// Half depth of the cell along z (cm).
  double HalfD() const { return fHalfD; }
  /// The view of the cell's plane.
  View_t View() const { return fView; }

private:
  View_t fView;
  double fCenter[3];
  double fHalfW;
  double fHalfL;
  double fHalfD;
};

} // namespace geo
