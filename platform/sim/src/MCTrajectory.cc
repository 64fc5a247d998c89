/*
 * Bounds-checked access to a trajectory's stored point pairs; an index at or past the point count
 * throws cet::exception instead of reading outside the vector.
 */
#include "SimulationBase/MCTrajectory.h"

#include "cetlib_except/exception.h"

namespace simb {

TLorentzVector const& MCTrajectory::Position(unsigned int i) const {
  if (i >= fPoints.size())
    throw cet::exception("MCTrajectory")
        << "point " << i << " of a trajectory of " << fPoints.size() << " points\n";
  return fPoints[i].first;
}

TLorentzVector const& MCTrajectory::Momentum(unsigned int i) const {
  if (i >= fPoints.size())
    throw cet::exception("MCTrajectory")
        << "point " << i << " of a trajectory of " << fPoints.size() << " points\n";
  return fPoints[i].second;
}

} // namespace simb
