#include "Geometry/Geometry.h"

namespace geo {

Geometry::Geometry(veskdaq::cnv::DetId detId) : GeometryBase(detId) {}

}  // namespace geo
