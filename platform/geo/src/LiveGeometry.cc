#include "Geometry/LiveGeometry.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace geo {

LiveGeometry::LiveGeometry(double front, double back) : fFront(front), fBack(back) {
  if (!std::isfinite(front) || !std::isfinite(back) || !(front < back))
    throw std::invalid_argument("LiveGeometry: the instrumented front (" + std::to_string(front) +
                                " cm) must lie before the back (" + std::to_string(back) + " cm)");
}

int LiveGeometry::InstrumentedDetEnds(double& front1, double& back1, double& front2, double& back2) const {
  front1 = front2 = fFront;
  back1 = back2 = fBack;
  return 1;
}

}  // namespace geo
