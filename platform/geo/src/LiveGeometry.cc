/*
 * Reports the instrumented stretch of the detector along z as front and back ends. A back left
 * unset follows the Geometry service: its DetLength is checked at construction and looked up again
 * on every query, so it tracks whichever detector is loaded at that time.
 */
#include "Geometry/LiveGeometry.h"

#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace geo {

namespace {

/// Refuses a region whose front does not lie before its back (both finite).
void CheckRegion(double front, double back) {
  if (!std::isfinite(front) || !std::isfinite(back) || !(front < back))
    throw std::invalid_argument("LiveGeometry: the instrumented front (" + std::to_string(front) +
                                " cm) must lie before the back (" + std::to_string(back) + " cm)");
}

} // namespace

LiveGeometry::LiveGeometry(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
    : fFront(pset.get<double>("InstrumentedFront", 0.0)) {
  double const back = pset.get<double>("InstrumentedBack", -1.0);
  // Any negative back leaves fBack empty, which means the detector length.
  if (back >= 0)
    fBack = back;
  CheckRegion(fFront, fBack ? *fBack : art::ServiceHandle<Geometry>()->DetLength());
  // The region is checked even when Instrumented is false.
  fInstrumented = pset.get<bool>("Instrumented", true);
}

LiveGeometry::LiveGeometry(double front, double back) : fFront(front), fBack(back) {
  CheckRegion(front, back);
}

int LiveGeometry::InstrumentedDetEnds(double& front1, double& back1, double& front2,
                                      double& back2) const {
  // Returns 0 and writes none of the outputs.
  if (!fInstrumented)
    return 0;
  double back = 0;
  if (fBack) {
    back = *fBack;
  } else {
    art::ServiceHandle<Geometry> const geometry;
    back = geometry->DetLength();
    // The detector may have changed since construction, so one that ends before the front throws
    // here.
    if (!(fFront < back))
      throw cet::exception("LiveGeometry")
          << "the instrumented front (" << fFront << " cm) does not lie before the back (" << back
          << " cm) of detector '" << geometry->Description().name << "'\n";
  }
  // Both returned regions are the same single region.
  front1 = front2 = fFront;
  back1 = back2 = back;
  return 1;
}

} // namespace geo
