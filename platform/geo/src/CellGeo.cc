#include "Geometry/CellGeo.h"

namespace geo {

CellGeo::CellGeo(View_t view, double centerX, double centerY, double centerZ, double halfWidth,
                 double halfLength, double halfDepth)
    : fView(view), fCenter{centerX, centerY, centerZ}, fHalfW(halfWidth), fHalfL(halfLength),
      fHalfD(halfDepth) {}

void CellGeo::GetCenter(double* xyz, double localz) const {
  xyz[0] = fCenter[0];
  xyz[1] = fCenter[1];
  xyz[2] = fCenter[2];
  // X-view cells run along y, Y-view cells along x.
  xyz[fView == kX ? 1 : 0] += localz;
}

} // namespace geo
