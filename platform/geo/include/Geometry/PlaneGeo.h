#pragma once

#include "Geometry/CellGeo.h"
#include "Geometry/View.h"

#include <vector>

namespace geo {

/// One detector plane: a row of identical cells of one view at one z, cell numbers growing with
/// the measured coordinate.
class PlaneGeo {
public:
  /// A plane of the given view at centre z `centerZ`, holding `cells` in cell-number order.
  PlaneGeo(View_t view, double centerZ, std::vector<CellGeo> cells);

  /// The plane's view (kX or kY).
  View_t View() const { return fView; }
  /// Number of cells of the plane.
  unsigned int Ncells() const { return static_cast<unsigned int>(fCells.size()); }
  /// Cell `icell`, or nullptr when icell is negative or not below Ncells().
  const CellGeo* Cell(int icell) const;
  /// The z of the plane's centre (cm).
  double Z() const { return fCenterZ; }

private:
  View_t fView;
  double fCenterZ;
  std::vector<CellGeo> fCells;
};

} // namespace geo
