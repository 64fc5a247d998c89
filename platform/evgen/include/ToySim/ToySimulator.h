#pragma once

#include "Calibrator/LightModel.h"
#include "Geometry/GeometryBase.h"
#include "RecoBase/CellHit.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCTruth.h"
#include "TRandom.h"
#include "TVector3.h"

#include <vector>

namespace evgen {

/// What the toy simulation makes and how. Lengths in cm, times in ns, energies in GeV.
struct ToySimConfig {
  unsigned int seed = 12345;
  /// Per event: beam muon-neutrino charged-current interactions (a muon, maybe a proton),
  /// cosmic muons, electron-neutrino interactions (an electron shower), neutral-current
  /// interactions (a hadronic blob) and noise hits.
  int nBeamMuons = 1;
  int nCosmicMuons = 1;
  int nElectronShowers = 0;
  int nHadronicBlobs = 0;
  int nNoiseHits = 5;
  /// Chance that a muon stopping in the detector decays to a Michel electron.
  double michelProbability = 0.8;
  /// Chance that a beam muon comes with a short proton track at its vertex.
  double beamProtonProbability = 0.5;
  double muonLengthMin = 100;
  double muonLengthMax = 600;
  double electronEnergyMin = 1;
  double electronEnergyMax = 3;
  /// Muons follow a scattered path: their direction turns by a Gaussian angle of
  /// `scatterAngle` (rad, per transverse plane) every `scatterStep`.
  bool scatter = false;
  double scatterStep = 20;
  double scatterAngle = 0.02;
  /// Beam interactions happen at spillTime +- spillWidth / 2; cosmics and noise anywhere in
  /// [0, windowLength].
  double spillTime = 218000;
  double spillWidth = 10000;
  double windowLength = 500000;
  /// Gaussian smearing of hit times.
  double timeSmear = 5;
  calib::LightModel light;
};

/// The straight pieces along which a particle deposits energy.
struct ParticlePath {
  int trackId = 0;
  int pdg = 0;
  /// Corners of the path (at least two); energy is deposited along every piece between them.
  std::vector<TVector3> points;
  /// Time at the first point (ns); the particle moves at 29.98 cm/ns.
  double startTime = 0;
  /// Energy deposited per cm of path (GeV/cm).
  double dEdx = 0;
};

/// One simulated event.
struct ToyEvent {
  /// Generated interactions; interaction i is element i.
  std::vector<simb::MCTruth> truths;
  /// Simulated particles, each knowing its interaction.
  std::vector<sim::Particle> particles;
  /// Energy deposits per cell and particle, in the order the paths were walked.
  std::vector<sim::FLSHit> deposits;
  /// The hits, signal hits in plane then cell order followed by the noise hits.
  std::vector<rb::CellHit> hits;
  /// For each hit, the interaction that deposited most of its energy, or -1 for noise.
  std::vector<int> hitInteraction;
};

/// A toy detector simulation: straight (or scattered) particle paths through the cells,
/// photo-electrons from the light model with Poisson fluctuation, a threshold, and times.
///
/// The light model (calib::LightModel): a deposit of E GeV at position pos along a cell gives
/// on average mu = E * pePerGeV * exp(-(HalfL - pos) / attenuationLength) photo-electrons; the
/// deposits of one cell add up and the cell sees Poisson(mu) of them. A hit needs at least
/// thresholdPE (1), so a cell crossed by a minimum-ionising path L shows no hit with
/// probability exp(-mu), mu = L * mipdEdx * pePerGeV * attenuation. The hit time is the
/// earliest deposit's time plus the light's time in the fibre, smeared. Muons and pions deposit
/// mipdEdx per cm, protons three times as much; showers spread their visible energy (70 % of
/// the electron's) over their pieces.
///
/// Random numbers come from one TRandom seeded with `seed`, so a sequence of events is
/// reproduced exactly by the same seed and configuration.
class ToySimulator {
public:
  /// A simulator of the detector `geometry` (kept by reference; it must outlive the simulator).
  /// Throws std::invalid_argument for negative counts, empty ranges or probabilities outside
  /// [0, 1].
  ToySimulator(ToySimConfig const& config, geo::GeometryBase const& geometry);

  /// Generates one event by the configuration.
  ToyEvent Simulate();
  /// Simulates given interactions: deposits along `paths`, then hits; `truths` and `particles`
  /// are stored as given. Noise hits are added by the configuration.
  ToyEvent Simulate(std::vector<simb::MCTruth> truths, std::vector<sim::Particle> particles,
                    std::vector<ParticlePath> const& paths);

  /// The configuration in use.
  ToySimConfig const& Config() const { return fConfig; }

private:
  struct Generated;
  void AddBeamMuon(Generated& event);
  void AddCosmicMuon(Generated& event);
  void AddElectronShower(Generated& event);
  void AddHadronicBlob(Generated& event);
  /// Adds a muon (and its Michel electron when it stops) from `start` along `direction` for at
  /// most `length`; returns its track id.
  int AddMuon(Generated& event, int pdg, int truthIndex, TVector3 const& start,
              TVector3 const& direction, double length, double time, bool mayStop);
  TVector3 RandomVertex();
  TVector3 RandomDirection();
  /// Where the ray from `start` along unit `direction` leaves the detector (the length).
  double LengthInside(TVector3 const& start, TVector3 const& direction) const;

  ToySimConfig fConfig;
  geo::GeometryBase const& fGeometry;
  TRandom fRandom;
};

} // namespace evgen
