/*
 * Holds a plane's view, centre z and its cells, taken by move; Cell returns null for any index
 * outside them, negative ones included.
 */
#include "Geometry/PlaneGeo.h"

#include <utility>

namespace geo {

PlaneGeo::PlaneGeo(View_t view, double centerZ, std::vector<CellGeo> cells)
    : fView(view), fCenterZ(centerZ), fCells(std::move(cells)) {}

const CellGeo* PlaneGeo::Cell(int icell) const {
  if (icell < 0 || static_cast<std::size_t>(icell) >= fCells.size())
    return nullptr;
  return &fCells[static_cast<std::size_t>(icell)];
}

} // namespace geo
