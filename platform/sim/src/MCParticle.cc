/*
 * Builds particles whose mass defaults from a table of common particle types, and gives
 * bounds-checked access to daughters and trajectory points. Bad indices throw cet::exception with
 * category "MCParticle". Momentum magnitude is derived from the stored energy and mass, not read
 * from the stored momentum.
 */
#include "SimulationBase/MCParticle.h"

#include "cetlib_except/exception.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace simb {
namespace {

/// Masses (GeV) of the particles the simulation makes.
double KnownMass(int pdg) {
  // The absolute value gives a particle and its antiparticle the same mass.
  switch (std::abs(pdg)) {
  case 11:
    return 0.000510999;
  case 13:
    return 0.105658;
  case 211:
    return 0.139570;
  case 111:
    return 0.134977;
  case 2212:
    return 0.938272;
  case 2112:
    return 0.939565;
  default:
    return 0.0; // photons, neutrinos and anything unknown
  }
}

} // namespace

// A negative mass asks for the table value; any other value is kept as given.
MCParticle::MCParticle(int trackId, int pdg, std::string process, int mother, double mass)
    : fTrackId(trackId), fPdgCode(pdg), fMother(mother), fProcess(std::move(process)),
      fMass(mass < 0 ? KnownMass(pdg) : mass) {}

int MCParticle::Daughter(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= fDaughters.size())
    throw cet::exception("MCParticle") << "daughter " << i << " of track " << fTrackId
                                       << ", which has " << fDaughters.size() << " daughters\n";
  return fDaughters[static_cast<std::size_t>(i)];
}

// The check is done on the signed index, so -1 is rejected instead of wrapping to a huge unsigned
// value.
TLorentzVector const& MCParticle::Position(int i) const {
  if (i < 0 || static_cast<unsigned int>(i) >= fTrajectory.size())
    throw cet::exception("MCParticle") << "trajectory point " << i << " of track " << fTrackId
                                       << ", which has " << fTrajectory.size() << " points\n";
  return fTrajectory.Position(static_cast<unsigned int>(i));
}

TLorentzVector const& MCParticle::Momentum(int i) const {
  if (i < 0 || static_cast<unsigned int>(i) >= fTrajectory.size())
    throw cet::exception("MCParticle") << "trajectory point " << i << " of track " << fTrackId
                                       << ", which has " << fTrajectory.size() << " points\n";
  return fTrajectory.Momentum(static_cast<unsigned int>(i));
}

// Uses the stored mass rather than the momentum vector. E 0.6 with mass 0.105658 gives sqrt(0.36 -
// 0.011164) ≈ 0.5906, and energy at or below the mass gives 0.
double MCParticle::P(int i) const {
  double const e = E(i);
  double const p2 = e * e - fMass * fMass;
  return p2 > 0 ? std::sqrt(p2) : 0.0;
}

// On an empty trajectory the index is -1, so Position throws.
TLorentzVector const& MCParticle::EndPosition() const {
  return Position(static_cast<int>(fTrajectory.size()) - 1);
}

double MCParticle::EndE() const {
  return E(static_cast<int>(fTrajectory.size()) - 1);
}

} // namespace simb
