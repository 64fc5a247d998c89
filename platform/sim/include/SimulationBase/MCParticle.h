#pragma once

#include "SimulationBase/MCTrajectory.h"
#include "TLorentzVector.h"
#include "canvas/Utilities/TypeName.h"

#include <string>
#include <vector>

template <class T> struct DictionaryAccess;

namespace simb {

/// A simulated particle: its track id, particle code, mother's track id (0 for a primary),
/// creating process, mass, daughters' track ids and trajectory. Trajectory accessors take a
/// point index and throw cet::exception (category "MCParticle") when it is out of range (also
/// for the End* accessors of a particle without points).
class MCParticle {
public:
  /// An empty particle (track id 0, code 0).
  MCParticle() = default;
  /// A particle; a negative mass is replaced by the known mass of the code (0 if unknown).
  MCParticle(int trackId, int pdg, std::string process, int mother = 0, double mass = -1);

  /// Track id and particle code.
  int TrackId() const { return fTrackId; }
  int PdgCode() const { return fPdgCode; }
  /// Track id of the mother; 0 for a primary particle.
  int Mother() const { return fMother; }
  /// The process that created the particle ("primary", "Decay", "muMinusCaptureAtRest", ...).
  std::string const& Process() const { return fProcess; }
  /// Mass (GeV).
  double Mass() const { return fMass; }

  /// Number of daughters.
  int NumberDaughters() const { return static_cast<int>(fDaughters.size()); }
  /// Track id of daughter i (in the order added); throws when out of range.
  int Daughter(int i) const;
  /// Records a daughter's track id.
  void AddDaughter(int trackId) { fDaughters.push_back(trackId); }

  /// Appends a trajectory point.
  void AddTrajectoryPoint(TLorentzVector const& position, TLorentzVector const& momentum) {
    fTrajectory.Add(position, momentum);
  }
  /// The trajectory.
  MCTrajectory const& Trajectory() const { return fTrajectory; }
  /// Number of trajectory points.
  unsigned int NumberTrajectoryPoints() const { return fTrajectory.size(); }

  /// Position (x, y, z, t) and four-momentum (px, py, pz, E) at point i, and their components.
  TLorentzVector const& Position(int i = 0) const;
  TLorentzVector const& Momentum(int i = 0) const;
  double Vx(int i = 0) const { return Position(i).X(); }
  double Vy(int i = 0) const { return Position(i).Y(); }
  double Vz(int i = 0) const { return Position(i).Z(); }
  double T(int i = 0) const { return Position(i).T(); }
  double Px(int i = 0) const { return Momentum(i).Px(); }
  double Py(int i = 0) const { return Momentum(i).Py(); }
  double Pz(int i = 0) const { return Momentum(i).Pz(); }
  double E(int i = 0) const { return Momentum(i).E(); }
  /// Momentum magnitude at point i: sqrt(E^2 - m^2), 0 when E does not exceed the mass.
  double P(int i = 0) const;
  /// Transverse momentum (to z) at point i.
  double Pt(int i = 0) const { return Momentum(i).Pt(); }
  /// The last trajectory point.
  TLorentzVector const& EndPosition() const;
  /// Components of the last point; EndE is the energy there.
  double EndX() const { return EndPosition().X(); }
  double EndY() const { return EndPosition().Y(); }
  double EndZ() const { return EndPosition().Z(); }
  double EndT() const { return EndPosition().T(); }
  double EndE() const;

private:
  friend struct ::DictionaryAccess<MCParticle>;
  int fTrackId = 0;
  int fPdgCode = 0;
  int fMother = 0;
  std::string fProcess;
  double fMass = 0;
  std::vector<int> fDaughters;
  MCTrajectory fTrajectory;
};

} // namespace simb

ART_DECLARE_TYPE_NAME(simb::MCParticle);
