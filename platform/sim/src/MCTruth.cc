/*
 * Bounds-checked access to an interaction's primary particles, throwing cet::exception for
 * negative or too large indices.
 */
#include "SimulationBase/MCTruth.h"

#include "cetlib_except/exception.h"

namespace simb {

MCParticle const& MCTruth::GetParticle(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= fPartList.size())
    throw cet::exception("MCTruth")
        << "particle " << i << " of an interaction with " << fPartList.size() << " particles\n";
  return fPartList[static_cast<std::size_t>(i)];
}

} // namespace simb
