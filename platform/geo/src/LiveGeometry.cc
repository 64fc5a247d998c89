#include "Geometry/LiveGeometry.h"

#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "fhiclcpp/ParameterSet.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace geo {

namespace {

double BackFrom(fhicl::ParameterSet const& pset) {
  double const back = pset.get<double>("InstrumentedBack", -1.0);
  return back < 0 ? art::ServiceHandle<Geometry>()->DetLength() : back;
}

}  // namespace

LiveGeometry::LiveGeometry(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
    : LiveGeometry(pset.get<double>("InstrumentedFront", 0.0), BackFrom(pset)) {
  fInstrumented = pset.get<bool>("Instrumented", true);
}

LiveGeometry::LiveGeometry(double front, double back) : fFront(front), fBack(back) {
  if (!std::isfinite(front) || !std::isfinite(back) || !(front < back))
    throw std::invalid_argument("LiveGeometry: the instrumented front (" + std::to_string(front) +
                                " cm) must lie before the back (" + std::to_string(back) + " cm)");
}

int LiveGeometry::InstrumentedDetEnds(double& front1, double& back1, double& front2, double& back2) const {
  if (!fInstrumented) return 0;
  front1 = front2 = fFront;
  back1 = back2 = fBack;
  return 1;
}

}  // namespace geo
